#pragma once
// Plays effects through the sound event, dropping a repeat of the same clip that comes less than
// deltaTime seconds of real time after its last play. A clip never played counts as played at
// time 0, so a request within deltaTime of the start is dropped as well.

#include "engine/core/Asset.h"
#include "ui/ISoundManager.h"

#include <cstdint>
#include <map>

namespace engine {
struct Time;
} // namespace engine

namespace decant {

class SoundManagerEvent;

class SoundPlayEffectAntiImmediately : public engine::Asset {
public:
    void PlayEffect(const SoundClip& clip);
    // When the clip was last played through this asset, in real seconds since the start; 0 if never.
    double GetPlayTime(const SoundClip& clip) const;
    // Real seconds since the start (the clock's realtimeSinceStartup, not the scaled game time).
    double GetTime() const;

    // Authored.
    float deltaTime = 0.0f;
    SoundManagerEvent* soundManagerEvent = nullptr;
    // The run's clock (the scene's); without one the time is 0.
    const engine::Time* clock = nullptr;

private:
    std::map<std::int32_t, double> _data; // by the clip's instance id
};

} // namespace decant
