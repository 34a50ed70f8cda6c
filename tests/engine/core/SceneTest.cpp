/*
 * Checks the life of objects and components in a scene: building from prefabs, destroying, moving
 * below other parents, scene change and teardown. Probes report hooks in a log, Wired records the
 * state it saw on waking, and Counted shows when memory is really freed. The tests lean on two
 * separate moments: Destroy puts an object out of reach at once, while the next Step runs
 * OnDestroy and releases it. The last tests cover the clock that routines read when scenes come
 * and go.
 */
#include "engine/core/Scene.h"

#include "Probe.h"
#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using enginetest::Counted;
using enginetest::Lines;
using enginetest::Probe;
using enginetest::Take;

constexpr float kDt = 0.1f;

// Records what it could see when it woke.
class Wired : public engine::Component {
public:
    Wired* partner = nullptr;
    // Set from inside Awake, so it tells whether the builder had wired the partner before the wake
    // or after.
    bool sawPartnerInAwake = false;
    std::string nameInAwake;
    int awakeCount = 0;
    int enableCount = 0;

protected:
    void Awake() override {
        ++awakeCount;
        sawPartnerInAwake = partner != nullptr;
        nameInAwake = gameObject().Name();
    }
    void OnEnable() override { ++enableCount; }
};

class SceneTest : public ::testing::Test {
protected:
    Lines log; // before the scene: its teardown still runs hooks
    // Counted destructors write to this, also during the scene's teardown, so it too comes before
    // the scene.
    int alive = 0;
    engine::Scene scene;
};

TEST_F(SceneTest, InstantiateWakesTheCopyAfterTheBuilderHasWiredIt) {
    const engine::PrefabOf<Wired> prefab(
        "Bottle", [](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
            auto& root = s.CreateGameObject("root", parent);
            auto& child = s.CreateGameObject("child", &root.transform());
            auto& a = root.AddComponent<Wired>();
            auto& b = child.AddComponent<Wired>();
            EXPECT_EQ(a.awakeCount, 0); // not yet: the references are not wired
            a.partner = &b;
            b.partner = &a;
            return root;
        });
    // PrefabOf<Wired> hands back the component, not the root object. The name checked below shows
    // that the copy is renamed from "root" before Awake runs.
    Wired& copy = scene.Instantiate(prefab);
    EXPECT_EQ(copy.awakeCount, 1);
    EXPECT_EQ(copy.enableCount, 1);
    EXPECT_TRUE(copy.sawPartnerInAwake);
    EXPECT_TRUE(copy.partner->sawPartnerInAwake);
    EXPECT_EQ(copy.nameInAwake, "Bottle(Clone)");
}

// A builder may switch objects off and on while it builds; what is active when the copy is done
// is woken then, exactly once.
TEST_F(SceneTest, InstantiateWakesWhatTheBuilderActivatedOrReactivated) {
    auto& existing = scene.CreateGameObject("existing");
    auto& before = existing.AddComponent<Wired>();
    Wired* madeInactive = nullptr;
    Wired* leftInactive = nullptr;
    const engine::Prefab prefab("Popup",
                                [&](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
                                    auto& root = s.CreateGameObject("root", parent);
                                    auto& panel = s.CreateGameObject("panel", &root.transform());
                                    // Inactive when its component is added and active again before
                                    // the build ends: it must get a single Awake, not one for the
                                    // activation and another for the finished copy.
                                    panel.SetActive(false);
                                    madeInactive = &panel.AddComponent<Wired>();
                                    panel.SetActive(true);
                                    auto& hidden = s.CreateGameObject("hidden", &root.transform());
                                    hidden.SetActive(false);
                                    leftInactive = &hidden.AddComponent<Wired>();
                                    // This object is outside the copy. Switching it during the
                                    // build must not wake it again, but its OnEnable count goes
                                    // from 1 to 2.
                                    existing.SetActive(false);
                                    existing.SetActive(true);
                                    return root;
                                });
    scene.Instantiate(prefab);
    EXPECT_EQ(madeInactive->awakeCount, 1);
    EXPECT_EQ(madeInactive->enableCount, 1);
    EXPECT_EQ(leftInactive->awakeCount, 0);
    EXPECT_EQ(before.awakeCount, 1);
    EXPECT_EQ(before.enableCount, 2);
    EXPECT_TRUE(before.IsActiveAndEnabled());
}

TEST_F(SceneTest, DestroyedObjectIsGoneAtOnceAndFreedAtTheEndOfTheFrame) {
    auto& root = scene.CreateGameObject("root");
    auto& child = scene.CreateGameObject("child", &root.transform());
    root.AddComponent<Counted>(alive);
    child.AddComponent<Counted>(alive);
    const engine::Handle<engine::GameObject> rootHandle(root);
    const engine::Handle<Counted> childPart(child.GetComponent<Counted>());
    auto& probe = scene.CreateGameObject("watcher").AddComponent<Probe>(log, "watcher");
    // Starts as true so that the test also fails if Update does not run.
    bool seenInUpdate = true;
    probe.actions["Update"] = [&] { seenInUpdate = rootHandle.Get() != nullptr || alive != 2; };

    scene.Destroy(root);
    EXPECT_FALSE(rootHandle);
    EXPECT_TRUE(rootHandle.IsGone());
    EXPECT_FALSE(childPart); // children go with it
    EXPECT_EQ(scene.FindRoot("root"), nullptr);
    EXPECT_EQ(alive, 2); // memory still there for the rest of the frame
    scene.Step(kDt);
    EXPECT_FALSE(seenInUpdate);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(scene.ObjectCount(), 1u);
    EXPECT_TRUE(scene.RootTransforms().size() == 1u);
    scene.Destroy(probe.gameObject());
    scene.Destroy(probe.gameObject()); // twice is harmless
    scene.Step(kDt);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(SceneTest, DestroyedComponentIsFreedAtTheEndOfTheFrameAndTheObjectStays) {
    auto& go = scene.CreateGameObject("a");
    auto& doomed = go.AddComponent<Counted>(alive);
    go.AddComponent<Probe>(log, "kept");
    scene.Destroy(doomed);
    // Lookup stops finding the component at once, though its destructor has not run yet.
    EXPECT_EQ(go.GetComponent<Counted>(), nullptr);
    EXPECT_EQ(alive, 1);
    scene.Step(kDt);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(go.Components().size(), 1u);
    EXPECT_NE(go.GetComponent<Probe>(), nullptr);
}

// OnDestroy of a later object destroys an earlier one: the earlier one still gets its OnDestroy
// before it is freed.
TEST_F(SceneTest, ObjectDestroyedFromOnDestroyStillGetsItsOwnOnDestroy) {
    auto& earlier = scene.CreateGameObject("earlier");
    earlier.AddComponent<Probe>(log, "earlier");
    auto& earlierChild = scene.CreateGameObject("earlierChild", &earlier.transform());
    earlierChild.AddComponent<Probe>(log, "earlierChild");
    auto& later = scene.CreateGameObject("later");
    // Runs during the end-of-frame cleanup of the Step below, when that cleanup is already under
    // way; earlier is still alive until then.
    later.AddComponent<Probe>(log, "later").actions["OnDestroy"] = [&] { scene.Destroy(earlier); };
    scene.Destroy(later);
    Take(log);
    scene.Step(kDt);
    const Lines lines = Take(log);
    // The Step also logs Start, Update and LateUpdate of the two earlier probes, so just the last
    // five lines are compared. They show both OnDisable calls before either OnDestroy, parent
    // before child.
    const Lines tail(lines.end() - 5, lines.end());
    EXPECT_EQ(tail, (Lines{"later.OnDestroy", "earlier.OnDisable", "earlierChild.OnDisable",
                           "earlier.OnDestroy", "earlierChild.OnDestroy"}));
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

// Component B's OnDisable starts a routine on component A while their object is being destroyed;
// the routine must not outlive A.
class Restarter : public engine::Component {
public:
    engine::Routine Forever(int* counter) {
        for (;;) {
            ++*counter;
            co_await engine::NextFrame{};
        }
    }
    Restarter* other = nullptr;
    int* steps = nullptr;

protected:
    void OnDisable() override {
        if (other) other->StartRoutine(other->Forever(steps));
    }
};

TEST_F(SceneTest, RoutineStartedOnASiblingWhileTheObjectIsDestroyedNeverRuns) {
    int steps = 0;
    auto& go = scene.CreateGameObject("a");
    auto& first = go.AddComponent<Restarter>();
    auto& second = go.AddComponent<Restarter>();
    // first has no other, so just second's OnDisable starts a routine, and it does so on first
    // while their object is being destroyed.
    second.other = &first;
    second.steps = &steps;
    scene.Destroy(go);
    // Calling Forever runs its first step even if the start is then refused, so the count may
    // already be 1. What matters is that it does not rise after this.
    const int afterDestroy = steps;
    scene.Step(kDt);
    scene.Step(kDt);
    EXPECT_EQ(steps, afterDestroy);
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(SceneTest, ObjectMadeBelowADestroyedParentGoesWithIt) {
    auto& parent = scene.CreateGameObject("parent");
    scene.Destroy(parent);
    auto& late = scene.CreateGameObject("late", &parent.transform());
    late.AddComponent<Counted>(alive);
    // The object is built and can take components, but it is dead from the start, like its parent,
    // and is freed by the next step.
    EXPECT_FALSE(late.IsAlive());
    scene.Step(kDt);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(SceneTest, ReparentingBelowADestroyedParentGoesWithIt) {
    auto& parent = scene.CreateGameObject("parent");
    auto& mover = scene.CreateGameObject("mover");
    mover.AddComponent<Counted>(alive);
    scene.Destroy(parent);
    mover.transform().SetParent(&parent.transform());
    EXPECT_FALSE(mover.IsAlive());
    scene.Step(kDt);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(SceneTest, UnloadSceneObjectsKeepsSurvivorsAndTheirChildren) {
    auto& keeper = scene.CreateGameObject("keeper");
    auto& keptChild = scene.CreateGameObject("keptChild", &keeper.transform());
    keptChild.SetSurvivesSceneChange(true); // applies to the root
    scene.CreateGameObject("level");
    scene.UnloadSceneObjects();
    scene.Step(kDt);
    EXPECT_EQ(scene.ObjectCount(), 2u);
    EXPECT_EQ(scene.FindRoot("keeper"), &keeper);
    EXPECT_TRUE(keeper.SurvivesSceneChange());
}

TEST_F(SceneTest, TearingDownTheSceneRunsOnDisableAndOnDestroy) {
    {
        engine::Scene inner;
        inner.CreateGameObject("a").AddComponent<Probe>(log, "a");
        // Drops Awake and OnEnable. No Step follows, so there are no Start or Update lines and the
        // teardown hooks stand alone.
        Take(log);
    }
    EXPECT_EQ(log, (Lines{"a.OnDisable", "a.OnDestroy"}));
}

// Routines take their time from the scene made last; scenes going away in any order must leave a
// live clock behind (or none).
class Waiter : public engine::Component {
public:
    engine::Routine Wait(float seconds, bool* done) {
        co_await engine::WaitSeconds{seconds};
        *done = true;
    }
};

// Belongs to no component or scene, so it has nothing but the current clock to measure its wait
// by.
engine::Routine WaitAlone(float seconds) {
    co_await engine::WaitSeconds{seconds};
}

TEST(SceneClock, ScenesDestroyedOutOfOrderLeaveALiveClock) {
    auto first = std::make_unique<engine::Scene>();
    auto second = std::make_unique<engine::Scene>();
    first.reset();
    second.reset();
    // With both scenes gone, the call must not reach a clock that was freed with one of them: it
    // runs at once up to its wait.
    const engine::Routine routine = WaitAlone(1.0f); // arms its wait on whatever clock is current
    EXPECT_FALSE(routine.Done());
}

TEST(SceneClock, RoutinesOfASceneCountItsTimeWhileAnotherIsAlive) {
    engine::Scene older;
    // Puts the older clock at about 1 s, far from the 0 of a new scene. A 0.25 s wait counted from
    // 0 would already be over on the first step below.
    for (int i = 0; i < 10; ++i)
        older.Step(kDt);
    auto newer = std::make_unique<engine::Scene>();
    newer.reset();
    bool done = false;
    auto& waiter = older.CreateGameObject("w").AddComponent<Waiter>();
    waiter.StartRoutine(waiter.Wait(0.25f, &done)); // armed between frames, on the older clock
    // With steps of 0.1 s, two make 0.2 s and fall short of 0.25 s; the third makes 0.3 s and ends
    // the wait.
    older.Step(kDt);
    older.Step(kDt);
    EXPECT_FALSE(done);
    older.Step(kDt);
    EXPECT_TRUE(done);
}

} // namespace
