#pragma once
// Owns the started routines of one scene and steps them in the order they were started.
// Stopping is cheap (by id or by owner, without a walk over every routine), so deactivating or
// destroying many objects costs nothing for the routines of others.

#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

// Names one started routine; stays valid (and answers "not running") after the routine ends.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    // Takes over a routine whose first step has already run. An ended routine is not kept.
    RoutineId Start(const Component* owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineId id) const;
    // Ends every routine (for tearing a scene down; not while stepping).
    void Clear();
    std::size_t Count() const;

    // Steps, once, each routine started before this call whose wait is over in this phase.
    void Step(const RoutineClock& clock, RoutinePhase phase);

private:
    struct Task {
        RoutineId id;
        const Component* owner;
        Routine routine;
        RoutinePhase phase = RoutinePhase::Update; // where its current wait can end
        bool running = false;
        bool stopped = false;
    };
    Task* Find(RoutineId id) const;
    void Finish(Task& task);
    // Drops ended tasks; only while no Step or StopAll is walking the lists.
    void Compact();

    std::vector<std::unique_ptr<Task>> _tasks; // in start order, so by rising id
    // The tasks of each owner that has any; kept in step with _tasks by Compact.
    std::unordered_map<const Component*, std::vector<Task*>> _byOwner;
    std::uint64_t _nextId = 0;
    int _walking = 0;       // Step or StopAll in progress (they may nest through frame destructors)
    std::size_t _ended = 0; // tasks stopped or done, still in the lists
};

} // namespace engine
