#pragma once
// One piece of work run beside the main thread from the moment it is made, for start-up work that
// need not hold up the window (opening the sound device, loading the font configuration, reading
// files). Ready() asks without waiting, so a frame can poll it; Wait() blocks until the work is done.
//
// Rules callers rely on:
// - The work runs exactly once and sees only what it was given: it copies what it reads and never
//   touches scene objects.
// - Work that throws is caught on its thread: the task is then done without a value, and the failure
//   is logged when it is waited for.
// - Destroying the task waits for its work, so nothing it captured is freed under it.
// Threads are the platform's: on the desktop each task has a thread of its own; a platform without
// threads may run the work when the task is made, and then Ready() is true at once.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

class WorkerTask {
public:
    explicit WorkerTask(std::function<void()> work);
    ~WorkerTask();
    WorkerTask(const WorkerTask&) = delete;
    WorkerTask& operator=(const WorkerTask&) = delete;

    // True once the work has returned (or thrown); never waits.
    bool Ready() const;
    // Blocks until the work has returned; at once when it already has.
    void Wait();

private:
    struct State;
    std::unique_ptr<State> _state;
};

// A WorkerTask whose work gives a value, taken once on the thread that made it.
template <typename T> class WorkerResult {
public:
    explicit WorkerResult(std::function<T()> work)
        : _value(std::make_shared<std::optional<T>>()),
          _task([value = _value, work = std::move(work)] { value->emplace(work()); }) {}

    bool Ready() const { return _task.Ready(); }
    // Waits for the value and hands it over; nullopt when the work threw, or the value was taken.
    std::optional<T> Take() {
        _task.Wait();
        std::optional<T> taken = std::move(*_value);
        _value->reset();
        return taken;
    }

private:
    std::shared_ptr<std::optional<T>> _value; // before _task: the work writes it until _task is gone
    WorkerTask _task;
};

} // namespace engine
