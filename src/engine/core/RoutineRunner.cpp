#include "engine/core/RoutineRunner.h"

#include <algorithm>

namespace engine {

RoutineRunner::~RoutineRunner() { Clear(); }

void RoutineRunner::Clear() {
    // Move out first: a frame's destructors may stop other routines.
    std::vector<std::unique_ptr<Task>> tasks;
    tasks.swap(_tasks);
    for (auto& task : tasks) task->routine.Reset();
}

RoutineId RoutineRunner::Start(const Component* owner, Routine routine) {
    const RoutineId id{++_nextId};
    if (routine.Done()) return id;
    _tasks.push_back(std::make_unique<Task>(Task{id, owner, std::move(routine)}));
    return id;
}

void RoutineRunner::Finish(Task& task) {
    task.stopped = true;
    // A routine that is running cannot be destroyed under its own feet; Step() ends it once it waits.
    if (!task.running) task.routine.Reset();
}

void RoutineRunner::Stop(RoutineId id) {
    for (auto& task : _tasks) {
        if (task->id == id && !task->stopped) Finish(*task);
    }
    if (_stepping == 0) Compact();
}

void RoutineRunner::StopAll(const Component* owner) {
    for (auto& task : _tasks) {
        if (task->owner == owner && !task->stopped) Finish(*task);
    }
    if (_stepping == 0) Compact();
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    return std::any_of(_tasks.begin(), _tasks.end(), [id](const std::unique_ptr<Task>& t) {
        return t->id == id && !t->stopped && !t->routine.Done();
    });
}

std::size_t RoutineRunner::Count() const {
    return static_cast<std::size_t>(std::count_if(_tasks.begin(), _tasks.end(), [](const std::unique_ptr<Task>& t) {
        return !t->stopped && !t->routine.Done();
    }));
}

void RoutineRunner::Step(const RoutineClock& clock, RoutinePhase phase) {
    ++_stepping;
    // Routines started while stepping are appended and not stepped until the next call.
    const std::size_t count = _tasks.size();
    for (std::size_t i = 0; i < count; ++i) {
        Task& task = *_tasks[i];
        if (task.stopped) continue;
        task.running = true;
        task.routine.StepIfReady(clock, phase);
        task.running = false;
        if (task.stopped) task.routine.Reset();
    }
    --_stepping;
    if (_stepping == 0) Compact();
}

void RoutineRunner::Compact() {
    std::erase_if(_tasks, [](const std::unique_ptr<Task>& t) { return t->stopped || t->routine.Done(); });
}

} // namespace engine
