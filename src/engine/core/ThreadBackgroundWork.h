#pragma once
// The desktop kind of BackgroundWork: one worker thread, started with the first job, so a run that
// never posts one starts no thread. One worker keeps jobs in posting order and leaves the other
// cores to the frame. Each job has a stop source of its own, so stopping one leaves the others.

#include "engine/core/BackgroundWork.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace engine {

class ThreadBackgroundWork : public BackgroundWork {
public:
    ThreadBackgroundWork() = default;
    ~ThreadBackgroundWork() override;
    ThreadBackgroundWork(const ThreadBackgroundWork&) = delete;
    ThreadBackgroundWork& operator=(const ThreadBackgroundWork&) = delete;

    void RunCompletions() override;
    std::size_t Pending() const override;
    void WaitIdle() override;

protected:
    void Post(std::function<void(std::stop_token)> job, std::function<void()> completion,
              std::shared_ptr<const Lifetime> owner) override;

private:
    // A posted job's main-thread side; its job waits in _jobs under the same sequence number.
    struct Entry {
        std::uint64_t sequence = 0;
        std::function<void()> completion;
        std::shared_ptr<const Lifetime> owner; // read on the main thread only
        std::stop_source stop;
        bool finished = false;
        std::string failure; // the job's exception message; empty when it returned normally
    };
    struct Job {
        std::uint64_t sequence = 0;
        std::function<void(std::stop_token)> run;
        std::stop_token stop;
    };

    void WorkerLoop();
    void Finish(std::uint64_t sequence, std::string failure);
    // Main thread: stop requests for the jobs of owners destroyed since.
    void StopJobsOfDestroyedOwners();

    mutable std::mutex _mutex;
    std::condition_variable _wake;     // a job was posted, or the service stops
    std::condition_variable _finished; // a job finished
    std::deque<Job> _jobs;             // not yet started
    std::deque<Entry> _entries;        // posting order, until completed
    std::uint64_t _nextSequence = 0;
    bool _stopping = false;
    std::thread _worker;
};

} // namespace engine
