#include "engine/core/ThreadBackgroundWork.h"

#include "engine/core/Log.h"

#include <exception>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

// The worker's niceness: where it shares a core with the frame, the scheduler gives the frame most of
// that core (about nine tenths at 10), and an otherwise idle core still runs the worker at full speed.
constexpr int kWorkerNiceness = 10;

void LowerThisThreadsPriority() {
#ifdef __linux__
    // Linux takes a thread id here and changes that thread alone; failing leaves it as it was.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    static_cast<void>(setpriority(PRIO_PROCESS, thread, kWorkerNiceness));
#endif
}

} // namespace

std::unique_ptr<BackgroundWork> MakeBackgroundWork() {
    return std::make_unique<ThreadBackgroundWork>();
}

ThreadBackgroundWork::~ThreadBackgroundWork() {
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
        _jobs.clear();
        // The running job hears this and returns soon, so shutdown does not wait for a long search.
        for (Entry& entry : _entries)
            entry.stop.request_stop();
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
    // Completions are dropped here, on the main thread, with the scene they capture still there.
    _entries.clear();
}

void ThreadBackgroundWork::Post(std::function<void(std::stop_token)> job, std::function<void()> completion,
                                std::shared_ptr<const Lifetime> owner) {
    {
        const std::lock_guard lock(_mutex);
        const std::uint64_t sequence = _nextSequence++;
        Entry& entry = _entries.emplace_back();
        entry.sequence = sequence;
        entry.completion = std::move(completion);
        entry.owner = std::move(owner);
        _jobs.push_back({sequence, std::move(job), entry.stop.get_token()});
        if (!_worker.joinable()) _worker = std::thread([this] { WorkerLoop(); });
    }
    _wake.notify_one();
}

void ThreadBackgroundWork::WorkerLoop() {
    LowerThisThreadsPriority();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_jobs.empty()) return; // stopping
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        std::string failure;
        try {
            // Stopped before it started: its owner is gone, so nobody wants the answer.
            if (!job.stop.stop_requested()) job.run(job.stop);
        } catch (const std::exception& error) {
            failure = error.what()[0] != '\0' ? error.what() : "unknown error";
        } catch (...) {
            failure = "unknown error";
        }
        // The job's captures go here, on the worker, before the main thread can see it finished.
        job.run = nullptr;
        Finish(job.sequence, std::move(failure));
    }
}

void ThreadBackgroundWork::Finish(std::uint64_t sequence, std::string failure) {
    {
        const std::lock_guard lock(_mutex);
        for (Entry& entry : _entries) {
            if (entry.sequence != sequence) continue;
            entry.finished = true;
            entry.failure = std::move(failure);
            break;
        }
    }
    _finished.notify_all();
}

void ThreadBackgroundWork::RunCompletions() {
    std::uint64_t end = 0;
    {
        const std::lock_guard lock(_mutex);
        end = _nextSequence;
    }
    for (;;) {
        Entry entry;
        {
            const std::lock_guard lock(_mutex);
            // A job posted by a completion of this drain waits for the next frame, even when it
            // finishes before the drain does, so a frame's share of answers does not hang on timing.
            if (_entries.empty() || !_entries.front().finished || _entries.front().sequence >= end) break;
            entry = std::move(_entries.front());
            _entries.pop_front();
        }
        // Run outside the lock: a completion may post the next job.
        if (!entry.failure.empty()) {
            Log::Error("BackgroundWork", "A background job failed: {0}", entry.failure);
            continue;
        }
        entry.completion();
    }
    StopJobsOfDestroyedOwners();
}

void ThreadBackgroundWork::StopJobsOfDestroyedOwners() {
    const std::lock_guard lock(_mutex);
    for (Entry& entry : _entries)
        if (!entry.finished && entry.owner && !entry.owner->alive) entry.stop.request_stop();
}

std::size_t ThreadBackgroundWork::Pending() const {
    const std::lock_guard lock(_mutex);
    return _entries.size();
}

void ThreadBackgroundWork::WaitIdle() {
    std::unique_lock lock(_mutex);
    _finished.wait(lock, [this] {
        for (const Entry& entry : _entries)
            if (!entry.finished) return false;
        return true;
    });
}

} // namespace engine
