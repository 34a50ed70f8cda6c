/*
 * Runs one function on its own thread and passes the outcome back through a heap-allocated State,
 * whose address stays valid for the thread because the destructor joins before State is freed.
 */
#include "engine/core/WorkerTask.h"

#include "engine/core/Log.h"

#include <atomic>
#include <exception>
#include <string>
#include <thread>

namespace engine {

struct WorkerTask::State {
    std::atomic<bool> done{false};
    std::string failure; // written by the worker before done, read after
    bool reported = false;
    std::thread thread;
};

WorkerTask::WorkerTask(std::function<void()> work) : _state(std::make_unique<State>()) {
    State* state = _state.get();
    state->thread = std::thread([state, work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& e) {
            state->failure = e.what();
        } catch (...) {
            state->failure = "an unknown exception";
        }
        // Set last; the release pairs with the acquire in Ready, so a true answer also makes the
        // work's writes visible.
        state->done.store(true, std::memory_order_release);
    });
}

WorkerTask::~WorkerTask() {
    Wait();
}

bool WorkerTask::Ready() const {
    return _state->done.load(std::memory_order_acquire);
}

void WorkerTask::Wait() {
    if (_state->thread.joinable()) _state->thread.join();
    // Keeps a second Wait, such as the destructor's, from logging the same failure again.
    if (_state->failure.empty() || _state->reported) return;
    _state->reported = true;
    Log::Error("WorkerTask", "Start-up work failed: {0}", _state->failure);
}

} // namespace engine
