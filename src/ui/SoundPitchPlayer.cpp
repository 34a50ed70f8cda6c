/*
 * Keeps the current pitch on the audio source rather than in a field, so IncreasePitch() steps
 * from whatever the source holds. OnEnable registers the player and starts following the effect
 * volume; OnDisable ends the following.
 */
#include "ui/SoundPitchPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "ui/SoundPitchPlayerInstance.h"

#include <algorithm>

namespace decant {

void SoundPitchPlayer::OnEnable() {
    // Comes before the early return, so a player without a source or sound event is registered
    // too.
    if (instanceObject != nullptr) instanceObject->SetInstance(this);
    if (soundManagerEvent == nullptr || source == nullptr) return;
    _volume.Follow(*soundManagerEvent, *this, [this](float volume) { source->SetVolume(volume); });
}

void SoundPitchPlayer::OnDisable() {
    _volume.Stop();
}

float SoundPitchPlayer::Pitch() const {
    return source != nullptr ? source->Pitch() : minPitch;
}

void SoundPitchPlayer::SetPitch(float pitch) {
    if (source != nullptr) source->SetPitch(pitch);
}

void SoundPitchPlayer::Play() {
    if (source == nullptr) {
        engine::Log::Warning(*this, "Play: the pitch player has no source");
        return;
    }
    source->PlayOneShot(source->Clip());
}

void SoundPitchPlayer::IncreasePitch() {
    // Not std::clamp: authored bounds the wrong way round must not be undefined behaviour.
    float pitch = std::max(minPitch, std::min(Pitch(), maxPitch)) + pitchStep;
    // With bounds 1 to 1.5 and step 0.25, calls from 1 give 1.25, then 1.5, which counts as
    // reached: the pitch becomes 1 when repeating, else 1.5.
    if (pitch >= maxPitch) pitch = repeatPitch ? minPitch : maxPitch;
    SetPitch(pitch);
}

void SoundPitchPlayer::ResetPitch() {
    SetPitch(minPitch);
}

void SoundPitchPlayer::Play(float pitchPercent) {
    SetPitch(minPitch + std::clamp(pitchPercent, 0.0f, 1.0f) * (maxPitch - minPitch));
    Play();
}

} // namespace decant
