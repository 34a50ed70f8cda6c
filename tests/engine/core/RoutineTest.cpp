/*
 * Runs coroutine routines on a component in a scene stepped by hand, and checks the frame in which
 * their parts run. Host supplies the routine bodies, which write "<what>@<frame>" into a log or
 * report through a counter or callback; frame 0 is the time before the first Step. Except in
 * WithCleanup, the bodies also hold a guard that counts live coroutine frames, so a test can tell
 * a waiting routine from one whose frame is gone. Log and counter are shared by reference and have
 * to outlive the scene, because its teardown still destroys waiting routines.
 */
#include "engine/core/Routine.h"

#include "Probe.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using enginetest::Lines;
using enginetest::Take;

constexpr float kDt = 0.1f;

// Counts itself while alive: put one in a routine to see when its frame is destroyed.
class FrameGuard {
public:
    explicit FrameGuard(int* alive) : _alive(alive) { ++*_alive; }
    ~FrameGuard() { --*_alive; }
    // A copy would lower the count on destruction without having raised it.
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;

private:
    int* _alive;
};

// Runs an action when destroyed, as a routine's local: when the routine ends or is stopped.
class AtFrameEnd {
public:
    explicit AtFrameEnd(std::function<void()> action) : _action(std::move(action)) {}
    // Runs while the coroutine frame is being torn down, so the action may call back into the
    // scheduler in the middle of a stop; the cleanup test relies on that.
    ~AtFrameEnd() {
        if (_action) _action();
    }
    AtFrameEnd(const AtFrameEnd&) = delete;
    AtFrameEnd& operator=(const AtFrameEnd&) = delete;

private:
    std::function<void()> _action;
};

class Host : public engine::Component {
public:
    Host(Lines& log, int& frames) : _log(&log), _frames(&frames) {}

    std::int64_t Frame() const { return time().frameCount; }
    void Note(const std::string& what) { _log->push_back(what + "@" + std::to_string(Frame())); }

    // "<name><i>@<frame>" for i = 0..count-1, one frame apart; ends right after the last.
    engine::Routine Ticks(std::string name, int count) {
        // The guard is a local, so it lives in the coroutine frame and is destroyed with it, on a
        // normal end as well as on a stop. The name is taken by value because it has to survive
        // the waits.
        FrameGuard guard(_frames);
        for (int i = 0; i < count; ++i) {
            // Waiting before each tick but the first leaves no wait after the last one: 3 ticks
            // started in frame 0 end in frame 2, not 3.
            if (i > 0) co_await engine::NextFrame{};
            Note(name + std::to_string(i));
        }
    }
    // Takes any awaitable, a nested Routine included, and moves it into the co_await. A routine
    // dropped while waiting leaves *resumedAt as the caller set it.
    template <typename Wait> engine::Routine ResumeFrame(Wait wait, std::int64_t* resumedAt) {
        FrameGuard guard(_frames);
        co_await std::move(wait);
        *resumedAt = Frame();
    }
    template <typename Wait> engine::Routine Then(Wait wait, std::function<void()> action) {
        FrameGuard guard(_frames);
        co_await std::move(wait);
        action();
    }
    // Counts before it waits, so the count is 1 as soon as the routine is called and then grows by
    // one per resume. The same wait object is awaited again each time round, hence no move.
    template <typename Wait> engine::Routine CountForever(Wait wait, int* count) {
        FrameGuard guard(_frames);
        for (;;) {
            ++*count;
            co_await wait;
        }
    }
    // Waits a frame, then runs `action` between two notes, then waits again.
    engine::Routine ActsOnItself(std::function<void()> action) {
        FrameGuard guard(_frames);
        // The first wait lets StartRoutine return and the caller store the id before the action
        // runs.
        co_await engine::NextFrame{};
        Note("before");
        action();
        Note("after");
        co_await engine::NextFrame{};
        Note("never");
    }
    // Waits `frames` frames, then ends; `cleanup` runs as the routine ends or is stopped.
    engine::Routine WithCleanup(int frames, std::function<void()> cleanup) {
        // A local of the routine, so both a normal end and a stop run the cleanup. There is no
        // FrameGuard here: these routines do not show in the live frame counter.
        AtFrameEnd end(std::move(cleanup));
        for (int i = 0; i < frames; ++i)
            co_await engine::NextFrame{};
    }
    // Each level enters, runs the level below to its end, then waits one frame of its own.
    engine::Routine Level(int depth) {
        FrameGuard guard(_frames);
        Note("enter" + std::to_string(depth));
        // Calling a routine runs its first step at once, so the levels all enter in the same
        // frame; their waits then follow one another from the innermost outwards.
        if (depth > 0) co_await Level(depth - 1);
        co_await engine::NextFrame{};
        Note("leave" + std::to_string(depth));
    }

private:
    Lines* _log;
    int* _frames;
};

class RoutineTest : public ::testing::Test {
protected:
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i)
            scene.Step(kDt);
    }

    // Declared before the scene: its teardown still runs hooks and destroys routine frames.
    Lines log;
    int frames = 0; // routine frames alive
    engine::Scene scene;
    engine::GameObject& parent = scene.CreateGameObject("parent");
    engine::GameObject& object = scene.CreateGameObject("host", &parent.transform());
    Host& host = object.AddComponent<Host>(log, frames);
};

TEST_F(RoutineTest, FirstStepRunsWhenTheRoutineIsCalledAndTheRestOneFrameApart) {
    engine::Routine routine = host.Ticks("t", 3);
    EXPECT_EQ(Take(log), (Lines{"t0@0"})); // before StartRoutine
    // The routine has already run up to its first wait; StartRoutine hands the rest to the
    // scheduler, which resumes it once per frame here.
    const engine::RoutineId id = host.StartRoutine(std::move(routine));
    EXPECT_TRUE(host.IsRoutineRunning(id));
    Step();
    EXPECT_EQ(Take(log), (Lines{"t1@1"}));
    Step();
    EXPECT_EQ(Take(log), (Lines{"t2@2"}));
    EXPECT_FALSE(host.IsRoutineRunning(id));
    EXPECT_EQ(scene.Routines().Count(), 0u);
    EXPECT_EQ(frames, 0);
}

TEST(RoutineWaits, EachWaitResumesInTheExpectedFrame) {
    using Make = std::function<engine::Routine(Host&, std::int64_t*)>;
    struct Case {
        const char* name;
        Make start;
        float dt;
        float timeScale;
        std::int64_t frame; // -1: still waiting after 100 frames
    };
    // Expected frames follow from the time added per step. At timeScale 0.5 a 0.1 s step adds 0.05
    // s, so 0.5 s takes 10 steps. In the stall case a 1 s step is cut down: 1 s is reached in
    // frame 3 and not 2, so a step adds at least about a third of a second and less than half.
    // Real time is not cut, and the same stall ends a 1 s wait in frame 1.
    const Case cases[] = {
        {"NextFrame", [](Host& h, std::int64_t* f) { return h.ResumeFrame(engine::NextFrame{}, f); }, 0.1f, 1,
         1},
        {"EndOfFrame", [](Host& h, std::int64_t* f) { return h.ResumeFrame(engine::EndOfFrame{}, f); }, 0.1f,
         1, 1},
        {"0.5 s in 0.1 s steps",
         [](Host& h, std::int64_t* f) { return h.ResumeFrame(engine::WaitSeconds{0.5f}, f); }, 0.1f, 1, 5},
        {"0.3 s in 0.1 s steps (float steps sum just short)",
         [](Host& h, std::int64_t* f) { return h.ResumeFrame(engine::WaitSeconds{0.3f}, f); }, 0.1f, 1, 3},
        {"0.7 s in 0.1 s steps",
         [](Host& h, std::int64_t* f) { return h.ResumeFrame(engine::WaitSeconds{0.7f}, f); }, 0.1f, 1, 7},
        {"1 s at 60 frames a second",
         [](Host& h, std::int64_t* f) { return h.ResumeFrame(engine::WaitSeconds{1.0f}, f); }, 1.0f / 60, 1,
         60},
        {"game seconds follow timeScale",
         [](Host& h, std::int64_t* f) { return h.ResumeFrame(engine::WaitSeconds{0.5f}, f); }, 0.1f, 0.5f,
         10},
        {"game seconds stand still at timeScale 0",
         [](Host& h, std::int64_t* f) { return h.ResumeFrame(engine::WaitSeconds{0.1f}, f); }, 0.1f, 0, -1},
        {"a stall counts as maximumDeltaTime of game time",
         [](Host& h, std::int64_t* f) { return h.ResumeFrame(engine::WaitSeconds{1.0f}, f); }, 1.0f, 1, 3},
        {"real seconds ignore timeScale 0",
         [](Host& h, std::int64_t* f) { return h.ResumeFrame(engine::WaitRealtime{0.5f}, f); }, 0.1f, 0, 5},
        {"real seconds in 0.1 s steps",
         [](Host& h, std::int64_t* f) { return h.ResumeFrame(engine::WaitRealtime{0.3f}, f); }, 0.1f, 1, 3},
        {"a stall counts in full in real seconds",
         [](Host& h, std::int64_t* f) { return h.ResumeFrame(engine::WaitRealtime{1.0f}, f); }, 1.0f, 1, 1},
        {"WaitUntil tests once a frame",
         [](Host& h, std::int64_t* f) {
             return h.ResumeFrame(engine::WaitUntil{[&h] { return h.Frame() >= 4; }}, f);
         },
         0.1f, 1, 4},
        {"WaitUntil already true still yields a frame",
         [](Host& h, std::int64_t* f) { return h.ResumeFrame(engine::WaitUntil{[] { return true; }}, f); },
         0.1f, 1, 1},
        {"WaitUntil never true",
         [](Host& h, std::int64_t* f) { return h.ResumeFrame(engine::WaitUntil{[] { return false; }}, f); },
         0.1f, 1, -1},
        {"nested routine: resumes the frame the nested one ends",
         [](Host& h, std::int64_t* f) { return h.ResumeFrame(h.Ticks("n", 3), f); }, 0.1f, 1, 2},
        {"nested routine that ends in its first step: goes straight on",
         [](Host& h, std::int64_t* f) { return h.ResumeFrame(h.Ticks("n", 1), f); }, 0.1f, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines log;
        int frames = 0;
        engine::Scene scene;
        Host& host = scene.CreateGameObject("host").AddComponent<Host>(log, frames);
        scene.SetTimeScale(c.timeScale);
        // Doubles as "not yet resumed" for the loop below and as the expected value of the waits
        // that do not end.
        std::int64_t resumedAt = -1;
        host.StartRoutine(c.start(host, &resumedAt));
        // The one-tick nested routine has already let its parent go on during the start, in frame
        // 0, so in that case the scene is not stepped.
        for (int i = 0; i < 100 && resumedAt < 0; ++i)
            scene.Step(c.dt);
        EXPECT_EQ(resumedAt, c.frame);
        // A wait that does not end still holds its one coroutine frame; the others must have
        // released theirs.
        EXPECT_EQ(frames, c.frame < 0 ? 1 : 0);
    }
}

// However it is started, a routine that waits zero or fewer seconds in a loop runs once a frame.
TEST(RoutineWaits, ZeroAndNegativeWaitsYieldExactlyOneFrame) {
    using Loop = std::function<engine::Routine(Host&, int*)>;
    const std::pair<const char*, Loop> waits[] = {
        {"WaitSeconds 0", [](Host& h, int* n) { return h.CountForever(engine::WaitSeconds{0}, n); }},
        {"WaitSeconds -1", [](Host& h, int* n) { return h.CountForever(engine::WaitSeconds{-1}, n); }},
        {"WaitRealtime 0", [](Host& h, int* n) { return h.CountForever(engine::WaitRealtime{0}, n); }},
        {"WaitRealtime -0.5", [](Host& h, int* n) { return h.CountForever(engine::WaitRealtime{-0.5f}, n); }},
    };
    // The starting point matters because a routine begun in Update or in the routine phase could
    // be picked up again later in the same frame, which would count twice.
    enum class From { BetweenFrames, Update, RoutinePhase, EndOfFramePhase };
    const std::pair<const char*, From> starts[] = {{"between frames", From::BetweenFrames},
                                                   {"in Update", From::Update},
                                                   {"in a routine", From::RoutinePhase},
                                                   {"at the end of the frame", From::EndOfFramePhase}};
    for (const auto& [waitName, loop] : waits) {
        for (const auto& [startName, from] : starts) {
            SCOPED_TRACE(std::string(waitName) + " started " + startName);
            Lines log;
            int frames = 0;
            engine::Scene scene;
            auto& go = scene.CreateGameObject("host");
            Host& host = go.AddComponent<Host>(log, frames);
            auto& probe = go.AddComponent<enginetest::Probe>(log, "p");
            int count = 0;
            bool started = false;
            auto start = [&] {
                // Update fires again in later frames, but the loop is to start once.
                if (started) return;
                started = true;
                host.StartRoutine(loop(host, &count));
            };
            // Every way starts the loop in frame 1.
            if (from == From::Update) probe.actions["Update"] = start;
            if (from == From::RoutinePhase) host.StartRoutine(host.Then(engine::NextFrame{}, start));
            if (from == From::EndOfFramePhase) host.StartRoutine(host.Then(engine::EndOfFrame{}, start));
            scene.Step(kDt);
            // After the first step the frame number is still 1, so this start falls in frame 1
            // like the others.
            if (from == From::BetweenFrames) start();
            // The 1 comes from the loop's own first run; 2 would mean its wait ended within the
            // frame that started it.
            EXPECT_EQ(count, 1);
            for (int frame = 2; frame <= 5; ++frame) {
                scene.Step(kDt);
                // The count matching the frame number shows one resume per frame: a skipped frame
                // gives less, a double resume more.
                EXPECT_EQ(count, frame);
            }
        }
    }
}

TEST_F(RoutineTest, FrameRunsUpdateThenRoutinesThenLateUpdateThenRenderThenEndOfFrame) {
    struct Hooks : engine::FrameHooks {
        explicit Hooks(Lines& l) : log(&l) {}
        void SampleInput(engine::Scene&) override { log->push_back("SampleInput"); }
        void Render(engine::Scene&) override { log->push_back("Render"); }
        Lines* log;
    } hooks(log);
    scene.SetFrameHooks(&hooks);
    auto& probe = scene.CreateGameObject("p").AddComponent<enginetest::Probe>(log, "p");
    auto& doomed = scene.CreateGameObject("d").AddComponent<enginetest::Probe>(log, "d");
    // doomed was made after probe and is destroyed before its own turn, so the expected log has
    // neither d.Update nor d.LateUpdate. Its OnDisable comes at once, its OnDestroy after the
    // end-of-frame routine.
    probe.actions["Update"] = [&] { scene.Destroy(doomed.gameObject()); };
    // Started before the other three but logged after them: the phase decides first, and the order
    // of starting shows within a phase.
    host.StartRoutine(host.Then(engine::EndOfFrame{}, [&] { log.push_back("EndOfFrame"); }));
    host.StartRoutine(host.Then(engine::NextFrame{}, [&] { log.push_back("NextFrame"); }));
    host.StartRoutine(host.Then(engine::WaitSeconds{0}, [&] { log.push_back("WaitSeconds"); }));
    host.StartRoutine(host.Then(engine::WaitUntil{[] { return true; }}, [&] { log.push_back("WaitUntil"); }));
    Take(log); // Awake and OnEnable
    Step();
    EXPECT_EQ(log,
              (Lines{"SampleInput", "p.Start", "d.Start", "p.Update", "d.OnDisable", "NextFrame",
                     "WaitSeconds", "WaitUntil", "p.LateUpdate", "Render", "EndOfFrame", "d.OnDestroy"}));
    // The hooks are a local and die before the fixture's scene, which must not keep a pointer to
    // them.
    scene.SetFrameHooks(nullptr);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    // The nested Ticks call is an argument, so n0 is written before the outer routine's body
    // begins.
    host.StartRoutine(host.Then(host.Ticks("n", 3), [&] { host.Note("parent"); }));
    EXPECT_EQ(Take(log), (Lines{"n0@0"}));
    Step(2);
    EXPECT_EQ(Take(log), (Lines{"n1@1", "n2@2", "parent@2"}));
    EXPECT_EQ(frames, 0);
}

TEST_F(RoutineTest, DeepNestingCountsEachLevelsWaitFromTheEndOfTheLevelBelow) {
    host.StartRoutine(host.Level(2));
    EXPECT_EQ(Take(log), (Lines{"enter2@0", "enter1@0", "enter0@0"}));
    // Level 0 waits from frame 0 and leaves in 1; level 1 starts its own wait there and leaves in
    // 2; level 2 leaves in 3.
    Step(3);
    EXPECT_EQ(Take(log), (Lines{"leave0@1", "leave1@2", "leave2@3"}));
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineTest, StoppingTheOuterRoutineDestroysEveryNestedFrame) {
    const engine::RoutineId id = host.StartRoutine(host.Level(2));
    Step();
    EXPECT_EQ(frames, 2); // level 0 ended; levels 1 and 2 wait
    // The awaited Routine is a temporary in the frame of the level above, so one id is enough to
    // drop the whole chain.
    host.StopRoutine(id);
    EXPECT_EQ(frames, 0);
    Take(log);
    Step(3);
    EXPECT_TRUE(log.empty());
}

// What is done to a running routine from outside it, between frames.
TEST(RoutineStops, StopDeactivateAndDestroyDropTheRemainingStepsAtOnce) {
    // Built anew for each case, since several actions destroy its parts. The log and the frame
    // counter come before the scene so that they outlive it.
    struct Fixture {
        Lines log;
        int frames = 0;
        engine::Scene scene;
        engine::GameObject& parent = scene.CreateGameObject("parent");
        engine::GameObject& object = scene.CreateGameObject("host", &parent.transform());
        Host& host = object.AddComponent<Host>(log, frames);
        // Sits on the same object as host, which shows that StopAllRoutines goes by component and
        // not by object.
        Host& other = object.AddComponent<Host>(log, frames);
    };
    struct Case {
        const char* name;
        std::function<void(Fixture&, engine::RoutineId)> act;
        bool goesOn;
    };
    const Case cases[] = {
        {"StopRoutine", [](Fixture& f, engine::RoutineId id) { f.host.StopRoutine(id); }, false},
        {"StopAllRoutines", [](Fixture& f, engine::RoutineId) { f.host.StopAllRoutines(); }, false},
        {"deactivate the object", [](Fixture& f, engine::RoutineId) { f.object.SetActive(false); }, false},
        {"deactivate the parent", [](Fixture& f, engine::RoutineId) { f.parent.SetActive(false); }, false},
        {"destroy the object", [](Fixture& f, engine::RoutineId) { f.scene.Destroy(f.object); }, false},
        {"destroy the parent", [](Fixture& f, engine::RoutineId) { f.scene.Destroy(f.parent); }, false},
        {"destroy the component", [](Fixture& f, engine::RoutineId) { f.scene.Destroy(f.host); }, false},
        {"disable the component only", [](Fixture& f, engine::RoutineId) { f.host.SetEnabled(false); }, true},
        {"StopAllRoutines of another component",
         [](Fixture& f, engine::RoutineId) { f.other.StopAllRoutines(); }, true},
        {"stop a routine that already ended",
         [](Fixture& f, engine::RoutineId) { f.host.StopRoutine(f.host.StartRoutine(f.host.Ticks("x", 1))); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Tells after the action whether the object still exists; the plain reference in the
        // fixture cannot.
        const engine::Handle<engine::GameObject> object(f.object);
        const engine::RoutineId id = f.host.StartRoutine(f.host.Ticks("t", 4));
        // t0 and t1 are written by now, so t2 and t3 are the steps the action may drop.
        f.scene.Step(kDt);
        c.act(f, id);
        EXPECT_EQ(f.frames, c.goesOn ? 1 : 0);
        EXPECT_EQ(f.host.IsRoutineRunning(id), c.goesOn);
        f.log.clear();
        for (int i = 0; i < 3; ++i)
            f.scene.Step(kDt);
        EXPECT_EQ(f.log, c.goesOn ? (Lines{"t2@2", "t3@3"}) : Lines{});
        // Coming back does not bring a stopped routine back.
        if (!c.goesOn && object) {
            // Either of the two may be the one switched off, so both are switched on. The case
            // that destroys just the component comes through here too.
            f.parent.SetActive(true);
            f.object.SetActive(true);
            f.scene.Step(kDt);
            EXPECT_EQ(f.log, Lines{});
        }
    }
}

// What a routine does to itself: it runs on to its next wait, then ends there.
TEST(RoutineStops, ARoutineThatStopsItselfEndsAtItsNextWait) {
    struct Case {
        const char* name;
        std::function<void(engine::Scene&, Host&, engine::RoutineId)> act;
    };
    const Case cases[] = {
        {"StopRoutine of its own id",
         [](engine::Scene&, Host& h, engine::RoutineId id) { h.StopRoutine(id); }},
        {"StopAllRoutines", [](engine::Scene&, Host& h, engine::RoutineId) { h.StopAllRoutines(); }},
        {"deactivates its object",
         [](engine::Scene&, Host& h, engine::RoutineId) { h.gameObject().SetActive(false); }},
        {"destroys its object",
         [](engine::Scene& s, Host& h, engine::RoutineId) { s.Destroy(h.gameObject()); }},
        {"destroys its component", [](engine::Scene& s, Host& h, engine::RoutineId) { s.Destroy(h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines log;
        int frames = 0;
        engine::Scene scene;
        Host& host = scene.CreateGameObject("host").AddComponent<Host>(log, frames);
        // Captured by reference: the value is filled in when StartRoutine returns, and the action
        // reads it one frame later.
        engine::RoutineId id;
        id = host.StartRoutine(host.ActsOnItself([&] { c.act(scene, host, id); }));
        scene.Step(kDt);
        // The "after" line shows that a stop does not cut into a running step. In the destroy
        // cases Host can still write it because its memory stays until the end of the frame.
        EXPECT_EQ(log, (Lines{"before@1", "after@1"}));
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(scene.Routines().Count(), 0u);
        for (int i = 0; i < 3; ++i)
            scene.Step(kDt);
        EXPECT_EQ(log.size(), 2u);
    }
}

TEST_F(RoutineTest, StopAllRoutinesStopsOnlyTheCallersRoutines) {
    Host& other = object.AddComponent<Host>(log, frames);
    host.StartRoutine(host.Ticks("a", 3));
    host.StartRoutine(host.Ticks("b", 3));
    other.StartRoutine(other.Ticks("c", 3));
    Take(log);
    host.StopAllRoutines();
    Step(2);
    EXPECT_EQ(log, (Lines{"c1@1", "c2@2"}));
}

// Stopping and ending destroy frames, whose locals may start and stop routines in turn.
TEST_F(RoutineTest, RoutinesStartedOrStoppedWhileFramesAreDestroyedBehave) {
    const engine::RoutineId victim = host.StartRoutine(host.Ticks("victim", 5));
    // 100 frames is far beyond what this test steps, so here the cleanup runs through the stop. It
    // then stops another routine of the same batch and starts a new one while the batch is being
    // stopped.
    host.StartRoutine(host.WithCleanup(100, [&] {
        host.StopRoutine(victim);
        host.StartRoutine(host.Ticks("restarted", 3));
    }));
    host.StartRoutine(host.Ticks("sibling", 5));
    Take(log);
    host.StopAllRoutines();
    // The routine started from the cleanup ran its first step, then was stopped with the rest.
    EXPECT_EQ(Take(log), (Lines{"restarted0@0"}));
    EXPECT_EQ(scene.Routines().Count(), 0u);
    EXPECT_EQ(frames, 0);

    // Here the cleanup runs on a normal end, in frame 1, and the routine it starts takes its first
    // step in that frame.
    host.StartRoutine(host.WithCleanup(1, [&] { host.StartRoutine(host.Ticks("next", 2)); }));
    Step(2);
    EXPECT_EQ(Take(log), (Lines{"next0@1", "next1@2"}));
    EXPECT_EQ(frames, 0);
}

TEST_F(RoutineTest, RoutineStartedInsideARoutineRunsItsFirstStepThereAndTheRestInLaterFrames) {
    host.StartRoutine(host.Then(engine::NextFrame{}, [&] {
        host.Note("outer.before");
        // inner0 is written inside this call, between the two outer notes. Its next tick waits for
        // frame 2, although the routine phase of frame 1 is still running.
        host.StartRoutine(host.Ticks("inner", 3));
        host.Note("outer.after");
    }));
    Step();
    EXPECT_EQ(Take(log), (Lines{"outer.before@1", "inner0@1", "outer.after@1"}));
    Step(2);
    EXPECT_EQ(Take(log), (Lines{"inner1@2", "inner2@3"}));
}

TEST_F(RoutineTest, EndOfFrameAwaitedAtTheEndOfAFrameResumesAtTheEndOfTheNext) {
    std::int64_t resumedAt = -1;
    host.StartRoutine(host.Then(engine::EndOfFrame{}, [&] {
        // Begun inside the end-of-frame phase of frame 1, so resuming in that same phase would
        // give 1 instead of 2.
        host.StartRoutine(host.ResumeFrame(engine::EndOfFrame{}, &resumedAt));
    }));
    Step();
    EXPECT_EQ(resumedAt, -1);
    Step();
    EXPECT_EQ(resumedAt, 2);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAnErrorAndDropsTheRoutine) {
    engine::CapturingLogSink sink;
    object.SetActive(false);
    // Calling Ticks already runs its first step, even on an inactive object, so t0 is logged. The
    // refused start then destroys the coroutine, which the zero frame count confirms.
    const engine::RoutineId id = host.StartRoutine(host.Ticks("t", 3));
    EXPECT_FALSE(id);
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(
        sink.Contains(engine::LogLevel::Error,
                      "Routine couldn't be started because the object \"host\" is inactive or destroyed"));
    object.SetActive(true);
    // Drops the t0 line; the log then stays empty as long as reactivating the object does not
    // revive the routine.
    Take(log);
    Step(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, ADisabledComponentMayStillStartRoutines) {
    // An inactive object refuses routines, a disabled component does not: the enabled flag alone
    // blocks neither the start nor the later steps.
    host.SetEnabled(false);
    host.StartRoutine(host.Ticks("t", 2));
    Step();
    EXPECT_EQ(log, (Lines{"t0@0", "t1@1"}));
}

} // namespace
