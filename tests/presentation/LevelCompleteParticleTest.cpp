// LevelCompleteParticle: bursts on a timer from enabling, and starts afresh after each enabling.

#include "presentation/LevelCompleteParticle.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A quarter second is exact in binary floating point, so sums of steps carry no rounding and burst
// times can be compared with EXPECT_EQ.
constexpr float kDt = 0.25f;

class LevelCompleteParticleTest : public ::testing::Test {
protected:
    // Built inactive so the fields are set before OnEnable starts the timer, as a prefab would.
    decant::LevelCompleteParticle& Make(float delay, float interval, int count = 4) {
        auto& object = scene.CreateGameObject("confetti");
        object.SetActive(false);
        ps = &object.AddComponent<engine::ParticleSystem>();
        // Particles outlive each run, so the particle count is the total of all bursts so far.
        ps->settings.startLifetime = 100.0f;
        auto& particle = object.AddComponent<decant::LevelCompleteParticle>();
        particle.ps = ps;
        particle.burstParticleCount = count;
        particle.burstParticleDelay = delay;
        particle.burstParticleDeltaTime = interval;
        particle.onBurst.AddListener([this] { bursts.push_back(scene.time().time); });
        object.SetActive(true);
        return particle;
    }

    // Steps until the scene's clock reads `seconds`.
    void RunTo(double seconds) {
        // The target is an absolute scene time, so a caller that starts late adds its own start.
        // The small tolerance keeps a clock that is a rounding error short of the target from
        // taking one more step.
        while (scene.time().time < seconds - 1e-9)
            scene.Step(kDt);
    }

    engine::Scene scene;
    engine::ParticleSystem* ps = nullptr;
    std::vector<double> bursts;
};

TEST_F(LevelCompleteParticleTest, BurstsAfterTheDelayThenEveryInterval) {
    struct Case {
        float delay;
        float interval;
        std::vector<double> expected; // burst times within 3 s of enabling
    };
    const std::vector<Case> cases = {
        {0.5f, 1.0f, {0.5, 1.5, 2.5}},
        {0.0f, 1.25f, {0.25, 1.5, 2.75}}, // a zero wait still yields a frame
        {0.75f, 0.5f, {0.75, 1.25, 1.75, 2.25, 2.75}},
        {0.25f,
         0.1f,
         {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0}}, // at most one a frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "delay " << c.delay << ", interval " << c.interval);
        bursts.clear();
        // All cases share one scene whose clock keeps running, so burst times are taken relative
        // to this start.
        const double start = scene.time().time;
        auto& particle = Make(c.delay, c.interval);
        RunTo(start + 3.0);
        for (double& t : bursts)
            t -= start;
        EXPECT_EQ(bursts, c.expected);
        // Make uses its default of 4 particles a burst and gives each case a new particle system:
        // three bursts leave 12 particles.
        EXPECT_EQ(ps->ParticleCount(), 4 * static_cast<int>(c.expected.size()));
        // Without this the timer of this case would go on adding to the shared burst list during
        // the next one.
        scene.Destroy(particle.gameObject());
    }
}

TEST_F(LevelCompleteParticleTest, EnablingAgainStartsAfreshWithTheDelay) {
    enum class Off { Component, Object };
    struct Case {
        Off off;
        double enabledAgainAt;
        std::vector<double> expected;
    };
    // Only the burst at 0.5 comes before the switch-off at 1.0. Enabled again at 1.25, the delay
    // gives 1.75 and the interval 2.75; an old timer that went on would show at 1.5.
    const std::vector<Case> cases = {
        {Off::Component, 1.0, {0.5, 1.5, 2.5}}, // the fresh timer happens to fall where the old one would
        {Off::Object, 1.0, {0.5, 1.5, 2.5}},
        {Off::Component, 1.25, {0.5, 1.75, 2.75}},
        {Off::Object, 1.25, {0.5, 1.75, 2.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.off == Off::Component ? "component" : "object") << " back at "
                                          << c.enabledAgainAt);
        bursts.clear();
        const double start = scene.time().time;
        auto& particle = Make(0.5f, 1.0f);
        RunTo(start + 1.0);
        const auto setOn = [&](bool on) {
            if (c.off == Off::Component)
                particle.SetEnabled(on);
            else
                particle.gameObject().SetActive(on);
        };
        setOn(false);
        // When the effect comes back at 1.0 this takes no step, so off and on fall in the same
        // frame. An old timer left running would then burst beside the new one and double the
        // entries.
        RunTo(start + c.enabledAgainAt);
        setOn(true);
        RunTo(start + 3.0);
        for (double& t : bursts)
            t -= start;
        EXPECT_EQ(bursts, c.expected);
        scene.Destroy(particle.gameObject());
    }
}

TEST_F(LevelCompleteParticleTest, DestroyingStopsTheBursts) {
    auto& particle = Make(0.5f, 1.0f);
    RunTo(1.0);
    scene.Destroy(particle.gameObject());
    RunTo(3.0);
    // The burst due at 1.5 falls after the destruction at 1.0 and must not appear.
    EXPECT_EQ(bursts, std::vector<double>{0.5});
}

TEST_F(LevelCompleteParticleTest, BurstsWithoutAnEffectLogsAndRaisesNothing) {
    engine::CapturingLogSink log;
    auto& particle = Make(0.5f, 1.0f);
    particle.ps = nullptr;
    // Called directly with no step of the scene, so the timer plays no part in the result.
    particle.Bursts();
    EXPECT_TRUE(bursts.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No particle system to burst"));
}

} // namespace
