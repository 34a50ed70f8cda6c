#pragma once
// A component that plays one clip at a time on its own voice, with volume, pitch and loop, and
// any number of one-shots over it.
//
// Rules callers rely on:
// - Play() starts the clip from the start, also when it is already playing (it restarts); a time
//   set while stopped is where the next Play() starts. A caller that must not restart a playing
//   clip asks IsPlaying() first.
// - PlayOneShot(clip) overlaps the clip and earlier one-shots; it follows the source's volume and
//   Stop(). It needs no clip of the source's own.
// - SetTime takes a time in [0, length of the clip); another, or one without a clip, is refused
//   with a warning and changes nothing.
// - Disabling the component (or deactivating its object) stops it; destroying it frees its voice.
// The backend is the host's and outlives every scene object.

#include "engine/audio/IAudioBackend.h"
#include "engine/core/Component.h"

#include <memory>

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    explicit AudioSource(IAudioBackend& backend);
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    // Stops what the source plays and puts it at the start of the new clip.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float Volume() const { return _volume; }
    // Clamped to [0, 1].
    void SetVolume(float volume);
    float Pitch() const { return _pitch; }
    // Above 0; a pitch of 0 or below is refused with a warning.
    void SetPitch(float pitch);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);

    // Seconds into the clip.
    float Time() const;
    void SetTime(float seconds);

    void Play();
    void Stop();
    bool IsPlaying() const;
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    IAudioBackend& Backend() const { return _backend; }
    // The backend's voice this source plays on.
    VoiceId Voice() const { return _voice; }

protected:
    void OnDisable() override { Stop(); }

private:
    IAudioBackend& _backend;
    VoiceId _voice;
    std::shared_ptr<const AudioClip> _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
};

} // namespace engine
