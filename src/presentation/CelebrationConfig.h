#pragma once
// The game's celebration effects as authored in assets/particles/celebration.json: the three effects
// the board plays through its particle views (a completed bottle, the bottles a shuffle changed, a won
// level) and the timed bursts of the level-complete scene objects. The game's wiring loads it once and
// hands each part to the component it configures.
//
//   {"bottleCompleted": effect, "bottleShuffle": effect, "levelCompleted": effect,
//    "levelCompleteBursts": {"effect": effect, "burstParticleCount": n,
//                            "burstParticleDelay": s, "burstParticleDeltaTime": s}}
//
// with each effect as ParticleEffect reads it. A missing part is logged and keeps its defaults.

#include "presentation/ParticleEffect.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace decant {

class LevelCompleteParticle;

struct CelebrationConfig {
    struct Bursts {
        ParticleEffect effect;
        int burstParticleCount = 0;
        float burstParticleDelay = 0.0f;
        float burstParticleDeltaTime = 0.0f;
    };

    ParticleEffect bottleCompleted;
    ParticleEffect bottleShuffle;
    ParticleEffect levelCompleted;
    Bursts levelCompleteBursts;

    // Nothing (and an error logged) when the text is not JSON or its root is not an object.
    static std::optional<CelebrationConfig> Parse(std::string_view text, std::string_view source);
    // Nothing (and an error logged) when the file cannot be read or parsed.
    static std::optional<CelebrationConfig> Load(const std::filesystem::path& path);

    // The burst count and timings; the effect goes to the component's particle system with ApplyTo.
    void ApplyTo(LevelCompleteParticle& particle) const;
};

} // namespace decant
