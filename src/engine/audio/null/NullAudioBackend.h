#pragma once
// The backend without a device: it keeps every voice's state and runs its clock in Update, so a
// headless run hears nothing yet plays the same: a clip ends after its length, a loop wraps, and
// a one-shot lasts as long as its clip. What it played can be read back, which the tests use.

#include "engine/audio/IAudioBackend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace engine {

class NullAudioBackend : public IAudioBackend {
public:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool playing = false;
        double time = 0.0;
        int plays = 0; // Play calls that started the clip
    };
    struct OneShot {
        VoiceId owner = kNoVoice;
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.0f;
        float volume = 1.0f; // the owner's volume times the scale, following the owner
        float pitch = 1.0f;
        double time = 0.0;
    };

    std::string Name() const override { return "null"; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void Play(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    float Time(VoiceId voice) const override;
    void SetTime(VoiceId voice, float seconds) override;
    void PlayOneShot(VoiceId owner, std::shared_ptr<const AudioClip> clip, float volumeScale) override;
    void Update(double realSeconds) override;

    // The voice's state, or nullptr for an unknown one.
    const Voice* Find(VoiceId voice) const;
    std::size_t VoiceCount() const { return _voices.size(); }
    // The one-shots still sounding, oldest first, and how many were ever started.
    const std::vector<OneShot>& OneShots() const { return _oneShots; }
    int OneShotsStarted() const { return _oneShotsStarted; }

private:
    Voice* Get(VoiceId voice);

    std::map<VoiceId, Voice> _voices;
    std::vector<OneShot> _oneShots;
    VoiceId _nextVoice = kNoVoice;
    int _oneShotsStarted = 0;
};

} // namespace engine
