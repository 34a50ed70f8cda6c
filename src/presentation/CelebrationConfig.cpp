/*
 * Reads the celebration effects and burst timings from JSON text into a CelebrationConfig. Load
 * fetches the file and passes it to Parse, which gives up only when the root is unusable; below
 * that, a missing part costs a warning and keeps its default. ApplyTo then copies the burst
 * numbers to a component, which should happen before that component is enabled, since its delay is
 * read when its timer starts.
 */
#include "presentation/CelebrationConfig.h"

#include "engine/core/Log.h"
#include "engine/platform/FileIO.h"
#include "presentation/LevelCompleteParticle.h"

#include <string>

namespace decant {
namespace {

constexpr std::string_view kContext = "CelebrationConfig";

// The path built here is also passed to the effect's own reader, so its messages can name the file
// and the part.
ParticleEffect ReadEffect(const engine::json::Value& root, std::string_view name, std::string_view source) {
    const std::string where = std::string(source) + ": " + std::string(name);
    const engine::json::Value object = root.Member(name);
    if (object.IsNull()) {
        engine::Log::Warning(kContext, "{0} is missing; the default effect is used", where);
        return {};
    }
    return ParticleEffect::Read(object, where);
}

// On anything but a number, out is left untouched, so the caller's default stands and is the value
// shown in the warning.
void ReadNumber(const engine::json::Value& object, std::string_view name, std::string_view where,
                float& out) {
    const engine::json::Value value = object.Member(name);
    if (auto number = value.AsNumber()) {
        out = static_cast<float>(*number);
        return;
    }
    engine::Log::Warning(kContext, "{0}: '{1}' should be a number; it stays {2}", where, name, out);
}

} // namespace

std::optional<CelebrationConfig> CelebrationConfig::Parse(std::string_view text, std::string_view source) {
    const auto root = engine::json::Parse(text, source);
    if (!root || !root->IsObject()) {
        engine::Log::Error(kContext, "{0} holds no celebration effects", source);
        return std::nullopt;
    }
    CelebrationConfig config;
    config.bottleCompleted = ReadEffect(*root, "bottleCompleted", source);
    config.bottleShuffle = ReadEffect(*root, "bottleShuffle", source);
    config.levelCompleted = ReadEffect(*root, "levelCompleted", source);

    const std::string where = std::string(source) + ": levelCompleteBursts";
    const engine::json::Value bursts = root->Member("levelCompleteBursts");
    // A value of another type, such as a list, is treated like a missing one; the three effects
    // read above are still returned.
    if (!bursts.IsObject()) {
        engine::Log::Warning(kContext, "{0} is missing; no bursts are set", where);
        return config;
    }
    Bursts& out = config.levelCompleteBursts;
    // Passing where instead of source nests the path, as in "celebration.json:
    // levelCompleteBursts: effect".
    out.effect = ReadEffect(bursts, "effect", where);
    if (auto count = bursts.Member("burstParticleCount").AsInt())
        out.burstParticleCount = *count;
    else
        engine::Log::Warning(kContext, "{0}: 'burstParticleCount' should be a whole number; it stays 0",
                             where);
    ReadNumber(bursts, "burstParticleDelay", where, out.burstParticleDelay);
    ReadNumber(bursts, "burstParticleDeltaTime", where, out.burstParticleDeltaTime);
    return config;
}

std::optional<CelebrationConfig> CelebrationConfig::Load(const std::filesystem::path& path) {
    const auto text = engine::ReadFile(path);
    if (!text) {
        engine::Log::Error(kContext, "Cannot read {0}", path.string());
        return std::nullopt;
    }
    // Messages from parsing carry just the file name, while the read error above gives the full
    // path.
    return Parse(*text, path.filename().string());
}

void CelebrationConfig::ApplyTo(LevelCompleteParticle& particle) const {
    particle.burstParticleCount = levelCompleteBursts.burstParticleCount;
    particle.burstParticleDelay = levelCompleteBursts.burstParticleDelay;
    particle.burstParticleDeltaTime = levelCompleteBursts.burstParticleDeltaTime;
}

} // namespace decant
