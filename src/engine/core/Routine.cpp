/*
 * Drives coroutines through their waits. Each co_await records a Wait in the promise, stamped from
 * the thread's current clock, and StepIfReady later follows the child links to the innermost
 * routine and resumes it once that wait is over. A nested routine and its parent are linked both
 * ways, so the end of one hands control to the other. The clock that is current when a wait is
 * made should be the one later passed to StepIfReady, since frames and target times are compared
 * directly.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"

#include <exception>

namespace engine {
namespace {
thread_local const RoutineClock* gCurrentClock = nullptr;
const RoutineClock kIdleClock{};
// Frame times are floats summed into a double, so three 0.1 s frames fall a hair short of a 0.3 s
// wait; forgive far less than any frame lasts.
constexpr double kTimeTolerance = 1e-5;
} // namespace

const RoutineClock& RoutineClock::Current() {
    return gCurrentClock ? *gCurrentClock : kIdleClock;
}
void RoutineClock::SetCurrent(const RoutineClock* clock) {
    gCurrentClock = clock;
}

bool Routine::Wait::IsReady(const RoutineClock& clock, RoutinePhase phase) const {
    if (phase == RoutinePhase::EndOfFrame) {
        // A wait made earlier in the frame can end in this same frame; one made during the
        // end-of-frame phase needs a later frame, or the routine could loop within one phase.
        return kind == Kind::EndOfFrame && (setFrame < clock.frame || !setInEndOfFrame);
    }
    // Every other wait gives up at least the frame it was made in.
    if (setFrame >= clock.frame) return false;
    switch (kind) {
    case Kind::NextFrame:
        return true;
    case Kind::GameSeconds:
        return clock.time >= target - kTimeTolerance;
    case Kind::RealSeconds:
        return clock.realtime >= target - kTimeTolerance;
    case Kind::Until:
        // An empty condition counts as met, since calling an empty std::function throws.
        return !condition || condition();
    case Kind::None:
        return true;
    // The first needs the other phase; a nested wait is ended by the child's final_suspend, not by
    // the clock.
    case Kind::EndOfFrame:
    case Kind::Nested:
        return false;
    }
    return false;
}

void Routine::promise_type::unhandled_exception() {
    Log::Error("Routine", "A routine threw an exception; routines must not throw.");
    std::terminate();
}

Routine::promise_type::WaitAwaiter Routine::promise_type::Arm(Wait::Kind kind, double target) {
    const RoutineClock& clock = RoutineClock::Current();
    wait.Clear();
    wait.kind = kind;
    wait.setFrame = clock.frame;
    wait.setInEndOfFrame = clock.inEndOfFrame;
    wait.target = target;
    return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    return Arm(Wait::Kind::NextFrame, 0.0);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) {
    return Arm(Wait::Kind::EndOfFrame, 0.0);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w) {
    return Arm(Wait::Kind::GameSeconds, RoutineClock::Current().time + static_cast<double>(w.seconds));
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitRealtime w) {
    return Arm(Wait::Kind::RealSeconds, RoutineClock::Current().realtime + static_cast<double>(w.seconds));
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
    // Arm clears any old condition, so the new one must be stored after it.
    WaitAwaiter awaiter = Arm(Wait::Kind::Until, 0.0);
    wait.condition = std::move(w.condition);
    return awaiter;
}

// Runs only when the nested routine is still suspended at a wait of its own. The child link leads
// StepIfReady down to it, and the continuation leads back up when it ends.
void Routine::promise_type::NestedAwaiter::await_suspend(Handle parent) noexcept {
    nested._handle.promise().continuation = parent;
    parent.promise().child = nested._handle;
    parent.promise().wait.Clear();
    parent.promise().wait.kind = Wait::Kind::Nested;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        Reset();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

void Routine::Reset() {
    if (_handle) {
        // The frame owns the awaiter holding any nested Routine, so destroying it destroys the
        // whole chain below.
        _handle.destroy();
        _handle = {};
    }
}

RoutinePhase Routine::ResumePhase() const {
    if (Done()) return RoutinePhase::Update;
    Handle leaf = _handle;
    while (leaf.promise().child)
        leaf = leaf.promise().child;
    return leaf.promise().wait.kind == Wait::Kind::EndOfFrame ? RoutinePhase::EndOfFrame
                                                              : RoutinePhase::Update;
}

bool Routine::StepIfReady(const RoutineClock& clock, RoutinePhase phase) {
    if (Done()) return false;
    Handle leaf = _handle;
    while (leaf.promise().child)
        leaf = leaf.promise().child;
    if (!leaf.promise().wait.IsReady(clock, phase)) return false;
    // Cleared before resuming, because the routine may arm its next wait while it runs. The leaf
    // must not be touched afterwards: if it ended, its parent may already have destroyed its
    // frame.
    leaf.promise().wait.Clear();
    leaf.resume();
    return true;
}

} // namespace engine
