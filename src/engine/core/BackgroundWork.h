#pragma once
// Work that must not hold up a frame: a job runs on a worker, and its completion runs later on the
// main thread, when the frame drains the queue (Scene::Step, before the updates).
//
// Rules callers rely on:
// - A job sees only what it was given: it runs on another thread, so it copies what it reads and
//   never touches scene objects. Its completion may use the scene freely.
// - Completions run on the main thread only, in the order their jobs were posted, each at most once.
// - A completion whose owner has been destroyed by then is dropped, never run.
// - A job that throws has its completion dropped and the failure logged on the main thread.
// - When the service goes (at shutdown), the running job is waited for; jobs not yet started and
//   completions not yet run are dropped: none runs after that.
// Threads are platform-specific; MakeBackgroundWork() gives this platform's kind.

#include "engine/core/Object.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

class BackgroundWork {
public:
    virtual ~BackgroundWork() = default;

    // Runs job on a worker; completion(result) follows on the main thread while owner lives.
    template <typename T>
    void Run(const Object& owner, std::function<T()> job, std::function<void(T&&)> completion) {
        auto result = std::make_shared<std::optional<T>>();
        Post([job = std::move(job), result] { result->emplace(job()); },
             [result, completion = std::move(completion), lifetime = owner.LifetimeToken()] {
                 if (lifetime->alive && result->has_value()) completion(std::move(**result));
             });
    }

    // The frame's drain: runs the completions of finished jobs, up to the first job still running.
    virtual void RunCompletions() = 0;
    // Jobs posted and not yet completed or dropped.
    virtual std::size_t Pending() const = 0;

    // For tests and shutdown: block until every posted job has finished (no completion runs).
    virtual void WaitIdle() = 0;
    // WaitIdle, then RunCompletions.
    void Drain() {
        WaitIdle();
        RunCompletions();
    }

protected:
    // job runs on a worker; completion on the main thread, after job has returned normally.
    virtual void Post(std::function<void()> job, std::function<void()> completion) = 0;
};

std::unique_ptr<BackgroundWork> MakeBackgroundWork();

} // namespace engine
