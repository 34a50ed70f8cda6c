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
// - A job may take a std::stop_token and should give up soon once stop is requested; its answer is
//   dropped then anyway. Stop is requested for every job of an owner found destroyed when the frame
//   drains the queue (a job of such an owner that has not started yet never starts), and for every
//   job when the service goes.
// - When the service goes (at shutdown), the running job is asked to stop and waited for; jobs not
//   yet started and completions not yet run are dropped: none runs after that.
// Threads are platform-specific; MakeBackgroundWork() gives this platform's kind.

#include "engine/core/Object.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

namespace engine {

class BackgroundWork {
public:
    virtual ~BackgroundWork() = default;

    // Runs job on a worker; completion(result) follows on the main thread while owner lives.
    template <typename T>
    void Run(const Object& owner, std::function<T(std::stop_token)> job,
             std::function<void(T&&)> completion) {
        auto result = std::make_shared<std::optional<T>>();
        const std::shared_ptr<Lifetime>& lifetime = owner.LifetimeToken();
        Post([job = std::move(job), result](std::stop_token stop) { result->emplace(job(std::move(stop))); },
             [result, completion = std::move(completion), lifetime] {
                 if (lifetime->alive && result->has_value()) completion(std::move(**result));
             },
             lifetime);
    }
    // The same for a job too short to need a stop request.
    template <typename T>
    void Run(const Object& owner, std::function<T()> job, std::function<void(T&&)> completion) {
        Run<T>(owner, std::function<T(std::stop_token)>([job = std::move(job)](const std::stop_token&) {
                   return job();
               }),
               std::move(completion));
    }

    // The frame's drain: runs the completions of finished jobs, up to the first job still running
    // (jobs the completions post wait for the next drain), then asks the jobs of destroyed owners to
    // stop.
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
    // job runs on a worker with a token that is stopped once owner is found destroyed or the service
    // goes; completion runs on the main thread, after job has returned normally. owner is read on
    // the main thread only.
    virtual void Post(std::function<void(std::stop_token)> job, std::function<void()> completion,
                      std::shared_ptr<const Lifetime> owner) = 0;
};

std::unique_ptr<BackgroundWork> MakeBackgroundWork();

} // namespace engine
