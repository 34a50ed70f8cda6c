#pragma once
// The device's vibration motor, or what stands in for it on this platform. Durations are in
// milliseconds. A pattern alternates off and on times, starting with the wait before the first
// buzz; `repeat` is -1 to play it once, else the index the pattern loops back to after its end
// (until Cancel()). A vibration the motor cannot play is refused with an error that says why, so
// the caller can log it and fall back. Main thread only.

#include "engine/core/Result.h"

#include <cstdint>
#include <span>

namespace engine {

class IVibrator {
public:
    static constexpr int kNoRepeat = -1;

    virtual ~IVibrator() = default;

    // Whether a motor is there to vibrate now.
    virtual bool HasVibrator() const = 0;
    // The platform's default short buzz; nothing without a motor.
    virtual void Vibrate() = 0;
    // One buzz of that length, replacing whatever plays.
    virtual Result<void> Vibrate(std::int64_t milliseconds) = 0;
    // A pattern, replacing whatever plays.
    virtual Result<void> Vibrate(std::span<const std::int64_t> pattern, int repeat) = 0;
    // Stops what plays, a repeating pattern included.
    virtual void Cancel() = 0;
};

} // namespace engine
