// Work off the frame: jobs on a worker, completions on the main thread in posting order when the
// frame drains them, a destroyed owner's completion dropped and its jobs asked to stop, a failing
// job reported, and a shutdown that stops and waits for the running job and runs nothing after.

#include "engine/core/BackgroundWork.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/ThreadBackgroundWork.h"
#include "support/UntilStopped.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr float kDt = 0.1f;

// A job that holds the worker until the test lets it go, so frames can run while it is busy.
struct Gate {
    // Set from the worker, so a test that waits on its future knows the job is running and not
    // merely queued. A promise can be set only once, so one Gate serves one run of one job.
    std::promise<void> started;
    std::promise<void> open;
    // Taken from open's future, so open has to be declared above it: members are initialised in
    // declaration order.
    std::shared_future<void> opened{open.get_future().share()};
    std::atomic<bool> finished{false};

    // The job keeps a pointer to this Gate, which therefore has to stay alive until the job has
    // returned.
    std::function<int()> Job() {
        return [this] {
            started.set_value();
            opened.wait();
            finished = true;
            return 0;
        };
    }
};

// A job that runs until it is asked to stop, as a long search does, and notes that it was asked.
struct UntilStopped {
    // Lets a test go on only once the job is on the worker. A job still queued for a destroyed
    // owner would not start, and sawStop would stay false.
    std::promise<void> started;
    std::atomic<bool> sawStop{false};

    std::function<int(std::stop_token)> Job() {
        return [this](std::stop_token stop) {
            started.set_value();
            sawStop = decant::test::WaitUntilStopped(stop);
            return 0;
        };
    }
};

TEST(BackgroundWork, JobsRunOnAWorkerAndCompletionsOnTheMainThreadInPostingOrder) {
    engine::Scene scene;
    engine::GameObject& owner = scene.CreateGameObject("Owner");
    const std::thread::id main = std::this_thread::get_id();
    // Sized before the first job is posted, so each job writes its own element without a lock and
    // no element moves meanwhile.
    std::vector<std::thread::id> jobThreads(40);
    std::vector<int> completed;
    bool completionOffMain = false;
    for (int i = 0; i < 40; ++i) {
        // Uneven jobs, so that order cannot come from equal running times.
        scene.Work().Run<int>(
            owner,
            [i, &jobThreads] {
                jobThreads[static_cast<std::size_t>(i)] = std::this_thread::get_id();
                // The rounds go from 0 for job 0 to 120,000 for job 6 and back to 0 for job 7, so
                // short jobs are posted right behind long ones. volatile keeps the loop from being
                // optimised away.
                volatile long sum = 0;
                for (long k = 0; k < (i % 7) * 20'000L; ++k)
                    sum = sum + k;
                return i;
            },
            [&](int&& value) {
                // Once true it stays true, so a single completion on another thread fails the
                // check at the end.
                completionOffMain = completionOffMain || std::this_thread::get_id() != main;
                completed.push_back(value);
            });
    }
    EXPECT_TRUE(completed.empty()) << "nothing completes inside the posting call";
    // Drain has to see the outstanding jobs finished as well as run their completions: nothing
    // waits for the worker before it, yet all 40 results are expected right after.
    scene.Work().Drain();
    ASSERT_EQ(completed.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(completed[static_cast<std::size_t>(i)], i);
        EXPECT_NE(jobThreads[static_cast<std::size_t>(i)], main) << "job " << i;
    }
    EXPECT_FALSE(completionOffMain);
    EXPECT_EQ(scene.Work().Pending(), 0u);
}

TEST(BackgroundWork, FramesGoOnWhileAJobRunsAndTheNextFrameDrainsItsCompletion) {
    engine::Scene scene;
    engine::GameObject& owner = scene.CreateGameObject("Owner");
    Gate gate;
    int completions = 0;
    scene.Work().Run<int>(owner, gate.Job(), [&](int&&) { ++completions; });
    // Without this wait the frames could pass before the worker picks the job up, and would show
    // nothing about a busy worker.
    gate.started.get_future().wait();
    // The worker is held: if a frame waited for it, this would never return.
    for (int frame = 0; frame < 5; ++frame)
        scene.Step(kDt);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(scene.Work().Pending(), 1u);

    gate.open.set_value();
    // Makes sure the job is done, so that the very next Step has to deliver its completion;
    // otherwise it might come a frame later.
    scene.Work().WaitIdle();
    EXPECT_EQ(completions, 0) << "finished, but only a frame runs completions";
    scene.Step(kDt);
    EXPECT_EQ(completions, 1);
    scene.Step(kDt);
    EXPECT_EQ(completions, 1) << "each completion runs once";
}

TEST(BackgroundWork, ADestroyedOwnersCompletionIsDroppedAndTheOthersStillRun) {
    struct Case {
        const char* name;
        bool freeBeforeDrain; // the owner's memory is gone too, not only marked destroyed
    };
    for (const Case& c : {Case{"destroyed", false}, Case{"destroyed and freed", true}}) {
        SCOPED_TRACE(c.name);
        engine::Scene scene;
        engine::GameObject& gone = scene.CreateGameObject("Gone");
        engine::GameObject& stays = scene.CreateGameObject("Stays");
        Gate gate;
        std::vector<std::string> completed;
        // The gated job goes first and holds the worker, so the two jobs behind it are still
        // waiting when their fate is decided by Destroy.
        scene.Work().Run<int>(stays, gate.Job(), [&](int&&) { completed.emplace_back("first"); });
        scene.Work().Run<int>(
            gone, [] { return 1; }, [&](int&&) { completed.emplace_back("gone"); });
        scene.Work().Run<int>(
            stays, [] { return 2; }, [&](int&&) { completed.emplace_back("last"); });
        scene.Destroy(gone);
        // The extra step frees the object, so in the second case the drop has to be decided
        // without reading the owner's memory.
        if (c.freeBeforeDrain) scene.Step(kDt); // the worker is held, so nothing completes here
        gate.open.set_value();
        scene.Work().WaitIdle();
        scene.Step(kDt);
        EXPECT_EQ(completed, (std::vector<std::string>{"first", "last"}));
        EXPECT_EQ(scene.Work().Pending(), 0u);
    }
}

TEST(BackgroundWork, TheRunningJobIsAskedToStopWhenItsOwnerIsDestroyedOrTheServiceGoes) {
    enum class End { OwnerDestroyed, SceneGoes, ServiceGoes };
    struct Case {
        const char* name;
        End end;
    };
    const std::vector<Case> cases = {{"the owner is destroyed", End::OwnerDestroyed},
                                     {"the scene that owns the work goes", End::SceneGoes},
                                     {"the service alone goes", End::ServiceGoes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = std::make_unique<engine::Scene>();
        std::unique_ptr<engine::BackgroundWork> alone = engine::MakeBackgroundWork();
        // Refers into either scene or alone, so it dangles after the reset in the last two cases;
        // only the first case goes on using it.
        engine::BackgroundWork& work = c.end == End::ServiceGoes ? *alone : scene->Work();
        engine::GameObject& owner = scene->CreateGameObject("Owner");
        engine::GameObject& other = scene->CreateGameObject("Other");
        // Destroyed before scene and alone at the end of the loop body, while its job holds a
        // pointer to it. Each case therefore has to see the job finished inside the switch, by
        // WaitIdle or by the reset.
        UntilStopped search;
        std::atomic<bool> queuedRan{false};
        std::vector<std::string> completed;
        work.Run<int>(owner, search.Job(), [&](int&&) { completed.emplace_back("search"); });
        work.Run<int>(
            owner,
            [&queuedRan] {
                queuedRan = true;
                return 0;
            },
            [&](int&&) { completed.emplace_back("queued"); });
        work.Run<int>(
            other, [] { return 0; }, [&](int&&) { completed.emplace_back("other"); });
        search.started.get_future().wait();
        switch (c.end) {
        case End::OwnerDestroyed:
            scene->Destroy(owner);
            // Two steps are needed. By the end of the first the running job has been asked to
            // stop, WaitIdle then lets the job of other finish, and the second step runs the
            // completion which that job left.
            scene->Step(kDt); // the drain finds the owner gone
            work.WaitIdle();
            scene->Step(kDt);
            EXPECT_FALSE(queuedRan) << "a job of a destroyed owner does not start";
            EXPECT_EQ(completed, (std::vector<std::string>{"other"})) << "other owners' work goes on";
            EXPECT_EQ(work.Pending(), 0u);
            break;
        case End::SceneGoes:
            scene.reset();
            EXPECT_TRUE(completed.empty());
            break;
        case End::ServiceGoes:
            // Both owners are still alive here, so it is the end of the service alone that keeps
            // the completions from running.
            alone.reset();
            EXPECT_TRUE(completed.empty());
            break;
        }
        EXPECT_TRUE(search.sawStop) << "the running job was asked to stop";
    }
}

TEST(BackgroundWork, AFailingJobIsLoggedAndOnlyItsCompletionDropped) {
    engine::CapturingLogSink log;
    // An owner can be a plain Object outside any scene. No frame runs here, so the test calls
    // Drain itself.
    engine::Object owner("Owner");
    engine::ThreadBackgroundWork work;
    std::vector<int> completed;
    work.Run<int>(
        owner, [] { return 1; }, [&](int&& v) { completed.push_back(v); });
    // Thrown on the worker, the exception has to be caught there, because one that escapes a
    // thread's function ends the program. Its text becomes the end of the log line, and the jobs
    // before and after it still deliver 1 and 3.
    work.Run<int>(
        owner, []() -> int { throw std::runtime_error("out of room"); },
        [&](int&& v) { completed.push_back(v); });
    work.Run<int>(
        owner, [] { return 3; }, [&](int&& v) { completed.push_back(v); });
    work.Drain();
    EXPECT_EQ(completed, (std::vector<int>{1, 3}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "A background job failed: out of room"));
}

TEST(BackgroundWork, ShutdownWaitsForTheRunningJobAndRunsNoCompletion) {
    struct Case {
        const char* name;
        bool throughScene; // the scene owns the work and goes with its objects
    };
    for (const Case& c : {Case{"the service alone", false}, Case{"a scene", true}}) {
        SCOPED_TRACE(c.name);
        // The gate and both counters are declared before the scene and the service, so they
        // outlive whatever jobs and completions still refer to them.
        Gate gate;
        std::atomic<int> jobsAfterTheGate{0};
        int completions = 0;
        auto scene = std::make_unique<engine::Scene>();
        std::unique_ptr<engine::BackgroundWork> alone = engine::MakeBackgroundWork();
        engine::BackgroundWork& work = c.throughScene ? scene->Work() : *alone;
        engine::GameObject& owner = scene->CreateGameObject("Owner");
        work.Run<int>(owner, gate.Job(), [&](int&&) { ++completions; });
        for (int i = 0; i < 3; ++i)
            work.Run<int>(
                owner, [&] { return ++jobsAfterTheGate; }, [&](int&&) { ++completions; });
        gate.started.get_future().wait();
        // Opened before the reset, because the shutdown waits for the running job and this job
        // takes no notice of a stop request: the other way round, the reset would never return.
        gate.open.set_value();
        if (c.throughScene)
            scene.reset();
        else
            alone.reset();
        EXPECT_TRUE(gate.finished) << "the running job is waited for";
        // The gate is already open when the shutdown begins, so between none and three of the
        // queued jobs may have run by then. Only the upper bound is certain.
        EXPECT_LE(jobsAfterTheGate.load(), 3);
        EXPECT_EQ(completions, 0);
    }
}

} // namespace
