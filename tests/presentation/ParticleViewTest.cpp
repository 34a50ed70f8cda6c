// ParticleView: plays or emits its effect where it is told, raising onPlay only for Play.

#include "presentation/ParticleView.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

class ParticleViewTest : public ::testing::Test {
protected:
    ParticleViewTest() {
        auto& object = scene.CreateGameObject("bottle completed");
        ps = &object.AddComponent<engine::ParticleSystem>();
        ps->SetRandomSeed(3);
        // In world space, particles already emitted stay put when the view moves on to its next
        // place.
        ps->settings.simulationSpace = engine::ParticleSimulationSpace::World;
        // With no speed a particle keeps the exact position it was born at, which lets CountAt
        // compare positions with ==.
        ps->settings.startSpeed = 0.0f;
        ps->settings.startLifetime = 100.0f;
        // One burst of three at time zero: each start of the effect adds exactly three particles.
        ps->settings.bursts = {{0.0f, 3}};
        view = &object.AddComponent<decant::ParticleView>();
        view->ps = ps;
        view->onPlay.AddListener([this] {
            // The position is read while the event is being raised, so a view that moved only
            // afterwards would record the old place.
            playedAt.push_back(view->transform().Position());
            EXPECT_TRUE(ps->IsPlaying()); // raised after the effect has started
        });
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.Step(0.125f);
    }

    int CountAt(Vec3 position) const {
        int count = 0;
        for (const auto& p : ps->Particles())
            count += p.position == position ? 1 : 0;
        return count;
    }

    engine::Scene scene;
    engine::ParticleSystem* ps = nullptr;
    decant::ParticleView* view = nullptr;
    std::vector<Vec3> playedAt;
};

TEST_F(ParticleViewTest, PlayStartsTheEffectWhereTheViewIsThenRaisesOnPlayOnce) {
    struct Case {
        const char* name;
        std::function<void(decant::ParticleView&)> play;
        Vec3 expected;
    };
    const std::vector<Case> cases = {
        {"Play()", [](decant::ParticleView& v) { v.Play(); }, {1, 1, 0}},
        {"Play(worldPosition)",
         [](decant::ParticleView& v) {
             v.Play({4, -2, 0});
         },
         {4, -2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing removes the particles of the case before, and stopping makes each case a first
        // start, not a restart.
        ps->Stop(engine::ParticleStopBehavior::StopEmittingAndClear);
        // Play with a position moves the view, so it is put back here; plain Play must then use
        // this place.
        view->transform().SetPosition({1, 1, 0});
        playedAt.clear();
        c.play(*view);
        EXPECT_EQ(playedAt, std::vector<Vec3>{c.expected});
        Step(1);
        EXPECT_EQ(CountAt(c.expected), 3);
    }
}

TEST_F(ParticleViewTest, PlayWhileStillPlayingStartsTheEffectOverAtTheNewPlace) {
    view->Play({1, 0, 0});
    // Two steps are 0.25 s, far less than the 100 s lifetime, so the first three particles are
    // still alive at the restart.
    Step(2);
    view->Play({5, 0, 0});
    Step(1);
    // Starting over runs the time-zero burst again but does not clear: three old particles stay at
    // the first place and three new ones appear at the second.
    EXPECT_EQ(CountAt({1, 0, 0}), 3);
    EXPECT_EQ(CountAt({5, 0, 0}), 3);
    EXPECT_EQ(playedAt.size(), 2u);
}

TEST_F(ParticleViewTest, EmitLeavesParticlesWhereEmittedAndRaisesNoOnPlay) {
    view->Emit(50, {1, 2, 0});
    view->Emit(20, {-3, 4, 0});
    EXPECT_EQ(view->transform().Position(), (Vec3{-3, 4, 0}));
    Step(3);
    EXPECT_EQ(CountAt({1, 2, 0}), 50);
    EXPECT_EQ(CountAt({-3, 4, 0}), 20);
    EXPECT_TRUE(playedAt.empty());
    EXPECT_FALSE(ps->IsPlaying()); // emitting is not playing: no bursts follow
}

TEST_F(ParticleViewTest, WithoutAnEffectItLogsAndSkips) {
    engine::CapturingLogSink log;
    view->ps = nullptr;
    view->Play({2, 2, 0});
    view->Emit(5, {3, 3, 0});
    EXPECT_TRUE(playedAt.empty());
    // The fixture's own pointer still reaches the particle system; only the view's was cleared.
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No particle system to play"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No particle system to emit"));
}

TEST_F(ParticleViewTest, EmitWarnsOnceAboutALocalSpaceEffect) {
    engine::CapturingLogSink log;
    ps->settings.simulationSpace = engine::ParticleSimulationSpace::Local;
    view->Emit(2, {1, 0, 0});
    view->Emit(2, {2, 0, 0});
    // The warning does not stop the emission: both calls add their two particles.
    EXPECT_EQ(ps->ParticleCount(), 4);
    int warnings = 0;
    // Matching lines are counted because Contains could not tell one warning from two.
    for (const auto& line : log.Lines())
        warnings += line.message.find("local space") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}

} // namespace
