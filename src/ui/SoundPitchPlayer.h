#pragma once
// Plays one effect at a pitch that rises a step at a time, at the effect volume of the sound
// service. While enabled it is the player its SoundPitchPlayerInstance reaches.
//
// Rules callers rely on:
// - IncreasePitch: the pitch, clamped to [minPitch, maxPitch], plus pitchStep; reaching maxPitch
//   gives minPitch again when repeatPitch, else maxPitch. It does not play.
// - Play(pitchPercent) plays at minPitch + clamp(pitchPercent, 0, 1) x (maxPitch - minPitch).
// - Each Play is a one-shot on the source, so quick plays overlap.

#include "engine/core/Component.h"
#include "ui/SoundVolumeFollower.h"

namespace engine {
class AudioSource;
} // namespace engine

namespace decant {

class SoundManagerEvent;
class SoundPitchPlayerInstance;

class SoundPitchPlayer : public engine::Component {
public:
    void Play();
    void IncreasePitch();
    void ResetPitch();
    void Play(float pitchPercent);
    float Pitch() const;

    // Authored: shared assets, and the player's own source (in its hierarchy) with the clip.
    SoundManagerEvent* soundManagerEvent = nullptr;
    SoundPitchPlayerInstance* instanceObject = nullptr;
    engine::AudioSource* source = nullptr;
    float minPitch = 1.0f;
    float maxPitch = 1.0f;
    float pitchStep = 0.0f;
    bool repeatPitch = false;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetPitch(float pitch);

    SoundVolumeFollower _volume;
};

} // namespace decant
