#pragma once
// Resumable routines as C++20 coroutines.
//
//   engine::Routine BottleView::MoveTo(Vec3 target, float seconds) {   // parameters by value
//       while (...) { ...; co_await engine::NextFrame{}; }
//       co_await engine::WaitSeconds{0.2f};
//       co_await Settle();                                             // nested: waits for its end
//   }
//   StartRoutine(MoveTo(target, 0.3f));
//
// Rules callers rely on:
// - Calling a routine function runs its first step at once, up to its first wait, before the call
//   (and so before StartRoutine) returns.
// - Every wait yields at least one frame. NextFrame, WaitSeconds, WaitRealtime and WaitUntil are
//   tested in the routine phase of later frames (after every Update, before LateUpdate); a wait of
//   zero or fewer seconds resumes in the very next frame; a timed wait ends once its clock is within
//   10 microseconds of the target (frame times are floats). WaitUntil tests its condition once per
//   frame from the next frame on. EndOfFrame resumes after this frame is drawn (or the next frame's,
//   when set during the end-of-frame phase itself).
// - Awaiting a nested routine runs it to its end; its first step has already run when the call
//   was made, and if it already ended the parent goes straight on.
// - Stopping a routine destroys its suspended frame: the remaining steps never run. A routine that
//   stops itself (or deactivates or destroys its owner) runs on until its next wait, then ends.
// - Never write a coroutine lambda with captures: the captures die before the routine does.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

// Where the frame loop is, as the waits need it; owned by a Scene.
struct RoutineClock {
    std::int64_t frame = 0;
    bool inEndOfFrame = false;
    double time = 0.0;
    double realtime = 0.0;

    // The clock of the scene most recently made or stepped on this thread; when that scene goes, the
    // newest remaining one's (waits made with no scene alive count from 0).
    static const RoutineClock& Current();
    static void SetCurrent(const RoutineClock* clock);
};

struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {
    float seconds = 0.0f; // game time, follows timeScale
};
struct WaitRealtime {
    float seconds = 0.0f; // real time
};
struct WaitUntil {
    std::function<bool()> condition;
};

enum class RoutinePhase { Update, EndOfFrame };

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Wait {
        enum class Kind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until, Nested };
        Kind kind = Kind::None;
        std::int64_t setFrame = 0;
        bool setInEndOfFrame = false;
        double target = 0.0;
        std::function<bool()> condition;

        bool IsReady(const RoutineClock& clock, RoutinePhase phase) const;
        // Back to no wait; cheaper than assigning a fresh Wait on every step.
        void Clear() {
            kind = Kind::None;
            if (condition) condition = nullptr;
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // True when the routine has no steps left (or is empty).
    bool Done() const { return !_handle || _handle.done(); }
    bool Valid() const { return static_cast<bool>(_handle); }
    // Resumes the innermost awaited routine if its wait is over; returns whether it ran.
    bool StepIfReady(const RoutineClock& clock, RoutinePhase phase);
    // The phase in which the innermost current wait can end (changes only when the routine runs).
    RoutinePhase ResumePhase() const;
    // Destroys the frame (and every nested frame); the remaining steps never run.
    void Reset();

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle _handle;
};

struct Routine::promise_type {
    Wait wait;
    Handle child;        // the nested routine being awaited, if any
    Handle continuation; // the parent awaiting this one, if any

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle self) noexcept {
                Handle parent = self.promise().continuation;
                if (!parent) return std::noop_coroutine();
                // Unlink first: the parent destroys this frame as soon as it goes on.
                parent.promise().child = {};
                parent.promise().wait.Clear();
                return parent;
            }
            void await_resume() noexcept {}
        };
        return FinalAwaiter{};
    }
    void return_void() {}
    [[noreturn]] void unhandled_exception();

    struct WaitAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(EndOfFrame);
    WaitAwaiter await_transform(WaitSeconds w);
    WaitAwaiter await_transform(WaitRealtime w);
    WaitAwaiter await_transform(WaitUntil w);

    struct NestedAwaiter {
        Routine nested; // owned by the awaiting frame: stopping the parent destroys it too
        bool await_ready() const noexcept { return nested.Done(); }
        void await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    NestedAwaiter await_transform(Routine&& nested) { return NestedAwaiter{std::move(nested)}; }

private:
    WaitAwaiter Arm(Wait::Kind kind, double target);
};

} // namespace engine
