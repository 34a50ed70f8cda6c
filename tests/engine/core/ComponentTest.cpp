#include "engine/core/Component.h"

#include "Probe.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using enginetest::Lines;
using enginetest::Probe;
using enginetest::Take;

constexpr float kDt = 0.1f;

class ComponentTest : public ::testing::Test {
protected:
    Lines log; // before the scene: its teardown still runs hooks
    engine::Scene scene;
};

TEST_F(ComponentTest, HooksRunInLifecycleOrder) {
    auto& go = scene.CreateGameObject("a");
    go.AddComponent<Probe>(log, "a");
    EXPECT_EQ(Take(log), (Lines{"a.Awake", "a.OnEnable"}));
    scene.Step(kDt);
    EXPECT_EQ(Take(log), (Lines{"a.Start", "a.Update", "a.LateUpdate"}));
    scene.Step(kDt);
    EXPECT_EQ(Take(log), (Lines{"a.Update", "a.LateUpdate"}));
    go.SetActive(false);
    EXPECT_EQ(Take(log), (Lines{"a.OnDisable"}));
    scene.Step(kDt);
    EXPECT_EQ(Take(log), Lines{});
    go.SetActive(true);
    EXPECT_EQ(Take(log), (Lines{"a.OnEnable"})); // no second Awake
    scene.Step(kDt);
    EXPECT_EQ(Take(log), (Lines{"a.Update", "a.LateUpdate"})); // no second Start
    scene.Destroy(go);
    EXPECT_EQ(Take(log), (Lines{"a.OnDisable"}));
    scene.Step(kDt);
    EXPECT_EQ(Take(log), (Lines{"a.OnDestroy"}));
}

// A component made in any phase of frame 1 gets its Start, Update and LateUpdate from frame 2 on.
TEST(ComponentFrames, ComponentMadeDuringAFrameStartsInTheNextFrame) {
    const char* phases[] = {"Start", "Update", "LateUpdate", "OnDestroy"};
    for (const char* phase : phases) {
        SCOPED_TRACE(phase);
        Lines lines;
        std::map<std::string, std::int64_t> firstFrame; // hook of the new component -> frame
        engine::Scene s;
        auto& maker = s.CreateGameObject("maker").AddComponent<Probe>(lines, "maker");
        auto& doomed = s.CreateGameObject("doomed");
        auto make = [&] {
            if (!firstFrame.empty()) return;
            firstFrame["made"] = s.time().frameCount;
            auto& late = s.CreateGameObject("late").AddComponent<Probe>(lines, "late");
            for (const char* hook : {"Start", "Update", "LateUpdate"}) {
                late.actions[hook] = [&firstFrame, &s, hook] {
                    firstFrame.emplace(hook, s.time().frameCount);
                };
            }
        };
        if (std::string(phase) == "OnDestroy") {
            doomed.AddComponent<Probe>(lines, "doomed").actions["OnDestroy"] = make;
            maker.actions["Update"] = [&s, target = engine::Handle<engine::GameObject>(doomed)] {
                if (auto* d = target.Get()) s.Destroy(*d); // frame 1 only: freed at its end
            };
        } else {
            maker.actions[phase] = make;
        }
        for (int i = 0; i < 3; ++i)
            s.Step(kDt);
        EXPECT_EQ(firstFrame, (std::map<std::string, std::int64_t>{
                                  {"made", 1}, {"Start", 2}, {"Update", 2}, {"LateUpdate", 2}}));
    }
}

TEST_F(ComponentTest, ObjectInactiveAtCreationIsWokenWhenActivated) {
    auto& parent = scene.CreateGameObject("parent");
    parent.SetActive(false);
    auto& child = scene.CreateGameObject("child", &parent.transform());
    auto& self = scene.CreateGameObject("self");
    self.SetActive(false);
    child.AddComponent<Probe>(log, "child");
    self.AddComponent<Probe>(log, "self");
    scene.Step(kDt);
    EXPECT_EQ(Take(log), Lines{});

    self.SetActive(true);
    EXPECT_EQ(Take(log), (Lines{"self.Awake", "self.OnEnable"}));
    parent.SetActive(true);
    EXPECT_EQ(Take(log), (Lines{"child.Awake", "child.OnEnable"}));
    scene.Step(kDt);
    EXPECT_EQ(Take(log), (Lines{"child.Start", "self.Start", "child.Update", "self.Update",
                                "child.LateUpdate", "self.LateUpdate"}));
}

// A disabled component still wakes, but is not enabled until it is; SetEnabled and SetActive each
// give OnEnable/OnDisable only when "active and enabled" really changes.
TEST_F(ComponentTest, SetEnabledAndSetActiveGiveOnEnableAndOnDisableOnlyOnARealChange) {
    auto& go = scene.CreateGameObject("a");
    auto& probe = go.AddComponent<Probe>(log, "a");
    scene.Step(kDt);
    Take(log);

    probe.SetEnabled(false);
    EXPECT_EQ(Take(log), (Lines{"a.OnDisable"}));
    scene.Step(kDt);
    EXPECT_EQ(Take(log), Lines{}); // no Update or LateUpdate while disabled
    go.SetActive(false);
    EXPECT_EQ(Take(log), Lines{}); // already disabled
    probe.SetEnabled(true);
    EXPECT_EQ(Take(log), Lines{}); // the object is still inactive
    EXPECT_FALSE(probe.IsActiveAndEnabled());
    go.SetActive(true);
    EXPECT_EQ(Take(log), (Lines{"a.OnEnable"}));
    probe.SetEnabled(true);
    EXPECT_EQ(Take(log), Lines{});
    scene.Step(kDt);
    EXPECT_EQ(Take(log), (Lines{"a.Update", "a.LateUpdate"}));
}

TEST_F(ComponentTest, ComponentDisabledBeforeItsObjectFirstActivatesIsAwokenButNotEnabled) {
    auto& go = scene.CreateGameObject("a");
    go.SetActive(false);
    auto& probe = go.AddComponent<Probe>(log, "a");
    probe.SetEnabled(false);
    go.SetActive(true);
    EXPECT_EQ(Take(log), (Lines{"a.Awake"}));
    scene.Step(kDt);
    EXPECT_EQ(Take(log), Lines{});
    probe.SetEnabled(true);
    scene.Step(kDt);
    EXPECT_EQ(Take(log), (Lines{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(ComponentTest, ApplicationPauseReachesOnlyActiveAndEnabledComponents) {
    scene.CreateGameObject("on").AddComponent<Probe>(log, "on");
    scene.CreateGameObject("disabled").AddComponent<Probe>(log, "disabled").SetEnabled(false);
    scene.CreateGameObject("inactive").AddComponent<Probe>(log, "inactive").gameObject().SetActive(false);
    Take(log);
    scene.SetApplicationPaused(true);
    EXPECT_TRUE(scene.ApplicationPaused());
    scene.SetApplicationPaused(false);
    EXPECT_EQ(Take(log), (Lines{"on.Pause(true)", "on.Pause(false)"}));
}

} // namespace

// Objects are visited in creation order and their components in the order added, also when a
// component joins an old object after newer ones, and after quiet components dropped out of the pass.
TEST_F(ComponentTest, UpdatesKeepCreationOrderWhenComponentsJoinOlderObjectsLater) {
    auto& first = scene.CreateGameObject("first");
    auto& second = scene.CreateGameObject("second");
    first.AddComponent<engine::Component>(); // no per-frame work: leaves the pass after one frame
    second.AddComponent<Probe>(log, "second.a");
    scene.Step(kDt);
    scene.Step(kDt);
    Take(log);

    first.AddComponent<Probe>(log, "first.b");
    second.AddComponent<Probe>(log, "second.c");
    auto& third = scene.CreateGameObject("third");
    third.AddComponent<Probe>(log, "third.d");
    Take(log); // Awake and OnEnable
    scene.Step(kDt);
    EXPECT_EQ(Take(log), (Lines{"first.b.Start", "second.c.Start", "third.d.Start", "first.b.Update",
                                "second.a.Update", "second.c.Update", "third.d.Update", "first.b.LateUpdate",
                                "second.a.LateUpdate", "second.c.LateUpdate", "third.d.LateUpdate"}));
}
