#include "engine/core/RoutineRunner.h"

#include <algorithm>

namespace engine {

RoutineRunner::~RoutineRunner() {
    Clear();
}

void RoutineRunner::Clear() {
    // Move out first: a frame's destructors may stop or start routines.
    std::vector<std::unique_ptr<Task>> tasks;
    tasks.swap(_tasks);
    _byOwner.clear();
    _ended = 0;
    for (auto& task : tasks)
        task->routine.Reset();
}

RoutineId RoutineRunner::Start(const Component* owner, Routine routine) {
    const RoutineId id{++_nextId};
    if (routine.Done()) return id;
    auto task = std::make_unique<Task>(Task{id, owner, std::move(routine)});
    task->phase = task->routine.ResumePhase();
    _byOwner[owner].push_back(task.get());
    _tasks.push_back(std::move(task));
    return id;
}

RoutineRunner::Task* RoutineRunner::Find(RoutineId id) const {
    const auto it =
        std::lower_bound(_tasks.begin(), _tasks.end(), id.value,
                         [](const std::unique_ptr<Task>& t, std::uint64_t v) { return t->id.value < v; });
    return it != _tasks.end() && (*it)->id == id ? it->get() : nullptr;
}

void RoutineRunner::Finish(Task& task) {
    task.stopped = true;
    if (!task.routine.Done()) ++_ended; // a done one was counted when it ended
    // A routine that is running cannot be destroyed under its own feet; Step() ends it once it waits.
    if (!task.running) task.routine.Reset();
}

void RoutineRunner::Stop(RoutineId id) {
    Task* task = Find(id);
    if (task && !task->stopped) Finish(*task);
    // Between frames, many stops must not pile up ended tasks: compact once most have ended.
    if (_walking == 0 && _ended * 2 > _tasks.size()) Compact();
}

void RoutineRunner::StopAll(const Component* owner) {
    ++_walking;
    // By index and looked up afresh: a destroyed frame may start or stop routines of this owner.
    for (std::size_t i = 0;; ++i) {
        const auto it = _byOwner.find(owner);
        if (it == _byOwner.end() || i >= it->second.size()) break;
        Task& task = *it->second[i];
        if (!task.stopped) Finish(task);
    }
    --_walking;
    if (_walking == 0 && _ended * 2 > _tasks.size()) Compact();
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    const Task* task = Find(id);
    return task && !task->stopped && !task->routine.Done();
}

std::size_t RoutineRunner::Count() const {
    return static_cast<std::size_t>(
        std::count_if(_tasks.begin(), _tasks.end(),
                      [](const std::unique_ptr<Task>& t) { return !t->stopped && !t->routine.Done(); }));
}

void RoutineRunner::Step(const RoutineClock& clock, RoutinePhase phase) {
    ++_walking;
    // Routines started while stepping are appended and not stepped until the next call.
    const std::size_t count = _tasks.size();
    for (std::size_t i = 0; i < count; ++i) {
        Task& task = *_tasks[i];
        // A wait that can only end in the other phase is not looked at.
        if (task.stopped || task.phase != phase) continue;
        task.running = true;
        const bool ran = task.routine.StepIfReady(clock, phase);
        task.running = false;
        if (task.stopped) {
            task.routine.Reset();
        } else if (ran) {
            if (task.routine.Done()) ++_ended;
            task.phase = task.routine.ResumePhase();
        }
    }
    --_walking;
    if (_walking == 0) Compact();
}

void RoutineRunner::Compact() {
    if (_ended == 0) return;
    _ended = 0;
    std::vector<std::unique_ptr<Task>> ended;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
        std::unique_ptr<Task>& task = _tasks[i];
        if (task->stopped || task->routine.Done()) {
            ended.push_back(std::move(task));
        } else if (kept++ != i) {
            _tasks[kept - 1] = std::move(task);
        }
    }
    _tasks.resize(kept);
    // One pass over each owner's list that lost tasks.
    std::vector<const Component*> owners;
    owners.reserve(ended.size());
    for (const auto& task : ended)
        owners.push_back(task->owner);
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    for (const Component* owner : owners) {
        const auto it = _byOwner.find(owner);
        if (it == _byOwner.end()) continue;
        std::erase_if(it->second, [](const Task* t) { return t->stopped || t->routine.Done(); });
        if (it->second.empty()) _byOwner.erase(it);
    }
    // The frames of ended routines die last, once the lists are consistent: their destructors may
    // start or stop routines.
    ended.clear();
}

} // namespace engine
