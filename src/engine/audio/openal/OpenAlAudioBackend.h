#pragma once
// Sound on the default OpenAL Soft device: one AL source per voice, one AL buffer per clip (made on
// its first use and freed once the clip is gone), and a small pool of sources for one-shots. When
// the pool is busy, a new one-shot takes the source of the oldest.

#include "engine/audio/IAudioBackend.h"
#include "engine/core/Result.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace engine {

class OpenAlAudioBackend : public IAudioBackend {
public:
    static constexpr int kOneShotSources = 16;

    // Opens the default device (OpenAL's configuration, ALSOFT_CONF included, chooses it); an
    // error saying why when there is none.
    static Result<std::unique_ptr<OpenAlAudioBackend>> Open();
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    std::string Name() const override { return "OpenAL Soft"; }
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

    // The device's name, for the log.
    std::string DeviceName() const;

private:
    struct Voice {
        std::uint32_t source = 0; // 0: no AL source could be made; the voice stays silent
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        float pitch = 1.0f;
    };
    struct OneShot {
        std::uint32_t source = 0;
        VoiceId owner = kNoVoice;
        std::shared_ptr<const AudioClip> clip; // kept while it sounds, so its buffer stays
        float volumeScale = 1.0f;
        std::uint64_t started = 0;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        std::uint32_t buffer = 0;
    };

    OpenAlAudioBackend(void* device, void* context);
    // The clip's buffer, made on first use; 0 with an error logged when it cannot be made.
    std::uint32_t BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void FreeUnusedBuffers();
    const Voice* Find(VoiceId voice) const;
    OneShot& FreeOneShot();
    static bool SourcePlaying(std::uint32_t source);

    void* _device;
    void* _context;
    std::map<VoiceId, Voice> _voices;
    std::map<std::int32_t, Buffer> _buffers; // by the clip's instance id
    std::array<OneShot, kOneShotSources> _oneShots{};
    VoiceId _nextVoice = kNoVoice;
    std::uint64_t _oneShotsStarted = 0;
    bool _reportedNoSource = false;
};

} // namespace engine
