/*
 * Checks a component's requests and passes them to the backend under the one voice that the
 * constructor makes and the destructor gives back. Clip, volume, pitch and loop are kept here too,
 * so their getters need no backend, while the time and the playing state are read from it. A
 * refused call logs a warning and changes nothing on either side.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

AudioSource::AudioSource(IAudioBackend& backend) : _backend(backend), _voice(backend.CreateVoice()) {
}

AudioSource::~AudioSource() {
    _backend.DestroyVoice(_voice);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    _clip = std::move(clip);
    // Passes the member, because the move above has left the parameter empty.
    _backend.SetClip(_voice, _clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    _backend.SetVolume(_voice, _volume);
}

void AudioSource::SetPitch(float pitch) {
    // Negated so that NaN, which fails every comparison, is refused along with 0 and negative
    // values.
    if (!(pitch > 0.0f)) {
        Log::Warning(this, "A pitch of {0} is not played; the pitch stays {1}", pitch, _pitch);
        return;
    }
    _pitch = pitch;
    _backend.SetPitch(_voice, _pitch);
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    _backend.SetLoop(_voice, loop);
}

float AudioSource::Time() const {
    return _backend.Time(_voice);
}

void AudioSource::SetTime(float seconds) {
    if (_clip == nullptr) {
        Log::Warning(this, "Cannot set the time to {0}: the source has no clip", seconds);
        return;
    }
    // For a 2 second clip 0 and 1.9 pass and 2.0 does not; NaN is refused too.
    if (!(seconds >= 0.0f && seconds < _clip->Length())) {
        Log::Warning(this, "Cannot set the time to {0}: the clip \"{1}\" is {2} seconds long", seconds,
                     _clip->Name(), _clip->Length());
        return;
    }
    _backend.SetTime(_voice, seconds);
}

void AudioSource::Play() {
    if (_clip == nullptr) {
        Log::Warning(this, "Play: the source has no clip");
        return;
    }
    // OnDisable has already made its Stop call by now, so it would not end a sound started here.
    if (!IsActiveAndEnabled()) {
        Log::Warning(this, "Cannot play a disabled audio source");
        return;
    }
    _backend.Play(_voice);
}

void AudioSource::Stop() {
    _backend.Stop(_voice);
}

bool AudioSource::IsPlaying() const {
    return _backend.IsPlaying(_voice);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (clip == nullptr) {
        Log::Warning(this, "PlayOneShot: no clip");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning(this, "Cannot play a disabled audio source");
        return;
    }
    _backend.PlayOneShot(_voice, std::move(clip), volumeScale);
}

} // namespace engine
