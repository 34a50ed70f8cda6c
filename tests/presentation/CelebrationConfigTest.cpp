// The authored celebration effects: the shipped file, every member an effect may have, and the
// members and files that cannot be used.

#include "presentation/CelebrationConfig.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "presentation/LevelCompleteParticle.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::CelebrationConfig;
using decant::ParticleEffect;
using engine::LogLevel;

// Text that does not parse fails the test, but an empty value is then read instead of
// dereferencing an empty result. The name "test" is the prefix that warnings carry.
ParticleEffect ReadEffect(const std::string& text) {
    const auto value = engine::json::Parse(text);
    EXPECT_TRUE(value.has_value()) << text;
    return ParticleEffect::Read(value ? *value : engine::json::Value(), "test");
}

TEST(CelebrationConfigTest, ShippedFileConfiguresEveryCelebration) {
    engine::CapturingLogSink log;
    // The macro has to be a string literal, as it is joined to the path at compile time.
    const auto config = CelebrationConfig::Load(DECANT_SOURCE_DIR "/assets/particles/celebration.json");
    ASSERT_TRUE(config.has_value());
    // The streamed message is evaluated only when the check fails, so front() is not reached while
    // the log is empty.
    EXPECT_TRUE(log.Lines().empty()) << log.Messages().front();

    // Played effects need bursts; the shuffle view only emits. All stay where they were emitted.
    for (const ParticleEffect* effect : {&config->bottleCompleted, &config->levelCompleted}) {
        EXPECT_FALSE(effect->settings.bursts.empty());
    }
    for (const ParticleEffect* effect : {&config->bottleCompleted, &config->bottleShuffle,
                                         &config->levelCompleted, &config->levelCompleteBursts.effect}) {
        EXPECT_EQ(effect->settings.simulationSpace, engine::ParticleSimulationSpace::World);
        EXPECT_GT(effect->settings.startLifetime.min, 0.0f);
    }
    // A shuffle of a full board emits 50 for each of up to 14 bottles at once.
    EXPECT_GE(config->bottleShuffle.settings.maxParticles, 50 * 14);

    // The level-complete bursts were left out of the burst check above; their count and timing are
    // checked on the component that ApplyTo fills.
    engine::Scene scene;
    auto& particle = scene.CreateGameObject("bursts").AddComponent<decant::LevelCompleteParticle>();
    config->ApplyTo(particle);
    EXPECT_GT(particle.burstParticleCount, 0);
    EXPECT_GT(particle.burstParticleDelay, 0.0f);
    EXPECT_GT(particle.burstParticleDeltaTime, 0.0f);
}

TEST(CelebrationConfigTest, ReadsEveryMemberOfAnEffect) {
    engine::CapturingLogSink log;
    // A range member takes one number or a [min, max] pair, and a colour takes one string or two,
    // so both forms appear. The colour keys are listed with the later time first on purpose of the
    // check at 0.5 below.
    const ParticleEffect effect = ReadEffect(R"({
        "duration": 2.5, "looping": true, "maxParticles": 77,
        "startLifetime": [0.5, 1.5], "startSpeed": 3, "startSize": [0.1, 0.2],
        "startRotation": 45, "angularVelocity": [-90, 90],
        "startColor": ["#FF000080", "#00FF00"],
        "gravity": [0, -9.5], "velocity": [1, 2, 3], "simulationSpace": "world",
        "rateOverTime": 12, "bursts": [{"time": 0, "count": 10}, {"time": 0.5, "count": 4}],
        "shape": {"kind": "cone", "radius": 0.25, "angle": 30, "boxSize": [1, 2]},
        "colorOverLifetime": {"colors": [{"time": 1, "color": "#0000FF"}, {"time": 0, "color": "#FFFFFF"}],
                              "alphas": [{"time": 1, "alpha": 0}]},
        "sizeOverLifetime": [{"time": 0, "value": 1}, {"time": 1, "value": 0.25}],
        "sprite": "sprites/spark.png", "sortingLayer": "Effects", "sortingOrder": 12
    })");
    EXPECT_TRUE(log.Lines().empty()) << log.Messages().front();
    const engine::ParticleSettings& s = effect.settings;
    EXPECT_FLOAT_EQ(s.duration, 2.5f);
    EXPECT_TRUE(s.looping);
    EXPECT_EQ(s.maxParticles, 77);
    EXPECT_FLOAT_EQ(s.startLifetime.min, 0.5f);
    EXPECT_FLOAT_EQ(s.startLifetime.max, 1.5f);
    // A single number stands for a range whose value does not vary.
    EXPECT_TRUE(s.startSpeed.IsConstant());
    EXPECT_FLOAT_EQ(s.startSpeed.min, 3.0f);
    EXPECT_FLOAT_EQ(s.startSize.max, 0.2f);
    EXPECT_FLOAT_EQ(s.startRotation.min, 45.0f);
    EXPECT_FLOAT_EQ(s.angularVelocity.min, -90.0f);
    // The alpha digits 80 are 128 of 255, about 0.502. The second colour has no alpha digits and
    // must come out fully opaque.
    EXPECT_NEAR(s.startColor.min.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(s.startColor.max, (engine::Color{0, 1, 0, 1}));
    // Only x and y were given, so z must be filled with 0; the same holds for boxSize further
    // down.
    EXPECT_EQ(s.gravity, (engine::Vec3{0, -9.5f, 0}));
    EXPECT_EQ(s.velocity, (engine::Vec3{1, 2, 3}));
    EXPECT_EQ(s.simulationSpace, engine::ParticleSimulationSpace::World);
    EXPECT_FLOAT_EQ(s.rateOverTime, 12.0f);
    ASSERT_EQ(s.bursts.size(), 2u);
    EXPECT_FLOAT_EQ(s.bursts[1].time, 0.5f);
    EXPECT_EQ(s.bursts[1].count, 4);
    EXPECT_EQ(s.shape.kind, engine::ParticleShapeKind::Cone);
    EXPECT_FLOAT_EQ(s.shape.radius, 0.25f);
    EXPECT_FLOAT_EQ(s.shape.angle, 30.0f);
    EXPECT_EQ(s.shape.boxSize, (engine::Vec3{1, 2, 0}));
    // Halfway between white at 0 and blue at 1 is (0.5, 0.5, 1), which needs the keys taken in
    // time order. The single alpha key sits at time 1 but also holds before it, so alpha is 0
    // here.
    EXPECT_EQ(s.colorOverLifetime.Evaluate(0.5f), (engine::Color{0.5f, 0.5f, 1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(s.sizeOverLifetime.Evaluate(1.0f), 0.25f);
    EXPECT_EQ(effect.sprite, "sprites/spark.png");
    EXPECT_EQ(effect.sortingLayer, "Effects");
    EXPECT_EQ(effect.sortingOrder, 12);

    engine::Scene scene;
    auto& system = scene.CreateGameObject("fx").AddComponent<engine::ParticleSystem>();
    // Reading only fills the effect; ApplyTo is the step that carries the settings and sorting
    // order over to a live system.
    effect.ApplyTo(system);
    EXPECT_EQ(system.settings.maxParticles, 77);
    EXPECT_EQ(system.SortingOrder(), 12);
}

TEST(CelebrationConfigTest, UnusableMembersAreLoggedAndKeepTheirDefaults) {
    struct Case {
        std::string member;
        std::string warning;
    };
    // Each case spoils one member in its own way: wrong type, wrong element count, five hex
    // digits, letters that are not hex, a fraction, an incomplete burst, an unknown word or a
    // misspelled name. A fault inside shape is reported under the longer prefix "test.shape".
    const std::vector<Case> cases = {
        {R"("startSize": "big")", "test: 'startSize' should be a number or [min, max]; it is ignored"},
        {R"("startSpeed": [1, 2, 3])", "test: 'startSpeed' should be a number or [min, max]; it is ignored"},
        {R"("startColor": "#12345")",
         "test: 'startColor' should be \"#RRGGBB[AA]\" or two of them; it is ignored"},
        {R"("startColor": "#GG0000")",
         "test: 'startColor' should be \"#RRGGBB[AA]\" or two of them; it is ignored"},
        {R"("maxParticles": 2.5)", "test: 'maxParticles' should be a whole number; it is ignored"},
        {R"("bursts": [{"time": 0}])",
         "test: 'bursts' should be a list of {\"time\", \"count\"}; it is ignored"},
        {R"("simulationSpace": "screen")",
         "test: 'simulationSpace' should be \"world\" or \"local\"; it is ignored"},
        {R"("gravity": [1])", "test: 'gravity' should be [x, y] or [x, y, z]; it is ignored"},
        {R"("shape": {"kind": "star"})",
         "test.shape: 'kind' should be \"point\", \"circle\", \"cone\" or \"box\"; it is ignored"},
        {R"("shape": 3)", "test: 'shape' should be an object; it is ignored"},
        {R"("sizOverLifetime": [])", "test: unknown member 'sizOverLifetime' is ignored"},
    };
    // Compared against instead of literal numbers, so changing a default does not break this test.
    const engine::ParticleSettings defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // A new sink for each case keeps earlier warnings out of the comparison below.
        engine::CapturingLogSink log;
        const ParticleEffect effect = ReadEffect("{" + c.member + "}");
        // The whole list is compared, so a second message fails the test just as a missing one
        // does.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.warning});
        const engine::ParticleSettings& s = effect.settings;
        // A refused member must leave nothing behind: [1, 2, 3] may not set a speed from its first
        // two numbers, and a burst without a count may not be kept.
        EXPECT_EQ(s.startSize.min, defaults.startSize.min);
        EXPECT_EQ(s.startSpeed.max, defaults.startSpeed.max);
        EXPECT_EQ(s.startColor.min, defaults.startColor.min);
        EXPECT_EQ(s.maxParticles, defaults.maxParticles);
        EXPECT_TRUE(s.bursts.empty());
        EXPECT_EQ(s.simulationSpace, defaults.simulationSpace);
        EXPECT_EQ(s.gravity, defaults.gravity);
        EXPECT_EQ(s.shape.kind, defaults.shape.kind);
    }
}

TEST(CelebrationConfigTest, UnreadableFilesGiveNothingAndMissingPartsKeepDefaults) {
    engine::CapturingLogSink log;
    decant::test::TempDir dir;
    EXPECT_FALSE(CelebrationConfig::Load(dir.Path() / "absent.json").has_value());
    EXPECT_TRUE(log.ContainsText("Cannot read"));
    EXPECT_FALSE(CelebrationConfig::Parse("{ not json", "broken.json").has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json holds no celebration effects"));
    // This text is valid JSON, but its root is a list rather than an object, which is refused as
    // well.
    EXPECT_FALSE(CelebrationConfig::Parse("[1, 2]", "list.json").has_value());

    // Cleared so that the warnings checked below can only come from the partial file.
    log.Clear();
    // The second argument only names the source in messages; no file is read here. One effect
    // present is enough for the text to be accepted, and each part left out is warned about.
    const auto config = CelebrationConfig::Parse(R"({"bottleCompleted": {"rateOverTime": 5}})", "part.json");
    ASSERT_TRUE(config.has_value());
    EXPECT_FLOAT_EQ(config->bottleCompleted.settings.rateOverTime, 5.0f);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "part.json: bottleShuffle is missing; the default effect is used"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "part.json: levelCompleteBursts is missing; no bursts are set"));
    // With the default count of 0, a missing part cannot bring in bursts that nobody configured.
    EXPECT_EQ(config->levelCompleteBursts.burstParticleCount, 0);
}

} // namespace
