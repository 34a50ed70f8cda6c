#pragma once
// What plays sound: OpenAL Soft on a device, or the null backend when there is none (and in
// headless runs). Every AudioSource owns one voice; one-shots are played on voices of the backend's
// own, tied to the source that asked, so that its volume and Stop reach them too.
//
// Rules callers rely on:
// - Play on a playing voice starts it again from the start (OpenAL rewinds it); on a stopped voice
//   it starts from the start, or from the time set while it was stopped.
// - A voice that stops, by Stop or at the end of its clip, is back at time 0.
// - A voice without a clip plays nothing and reports time 0.
// - Update(realSeconds) runs once a frame on the main thread; the null backend advances its clocks
//   there, OpenAL frees the one-shot voices that have finished.
// Main thread only. The backend must outlive every voice and clip it was handed.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioClip;

using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;

    // "OpenAL Soft" or "null", for the log.
    virtual std::string Name() const = 0;

    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;

    virtual void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    virtual void Play(VoiceId voice) = 0;
    // Stops the voice and the one-shots it started.
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Seconds into the clip; SetTime takes a time inside the clip (the caller checks).
    virtual float Time(VoiceId voice) const = 0;
    virtual void SetTime(VoiceId voice, float seconds) = 0;

    // Plays the clip once on a voice of its own, overlapping whatever `owner` plays, at the owner's
    // volume times volumeScale and at its pitch.
    virtual void PlayOneShot(VoiceId owner, std::shared_ptr<const AudioClip> clip, float volumeScale) = 0;

    virtual void Update(double /*realSeconds*/) {}
};

} // namespace engine
