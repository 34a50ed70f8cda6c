/*
 * Plays patterns of waits and buzzes against a millisecond clock of its own. A pattern is checked,
 * copied and started at the clock's present time; from then on Tick() moves the clock through
 * Advance(), and PlayDueSteps() passes every step whose end has been reached. Step starts are
 * added up from the pattern's own lengths, not from frame times, so lateness does not build up.
 */
#include "engine/services/RumbleVibrator.h"

#include <fmt/format.h>
#include <limits>
#include <numeric>

namespace engine {
namespace {

// The longest time one rumble call takes.
constexpr std::int64_t kLongestStep = std::numeric_limits<std::uint32_t>::max();

Error NoMotor() {
    return Error{"no game controller with rumble is connected"};
}

} // namespace

Result<void> RumbleVibrator::CheckPattern(std::span<const std::int64_t> pattern, int repeat) {
    if (pattern.empty()) return Error{"the vibration pattern is empty"};
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] < 0)
            return Error{
                fmt::format("step {0} of the vibration pattern is negative ({1} ms)", i, pattern[i])};
        if (pattern[i] > kLongestStep)
            return Error{
                fmt::format("step {0} of the vibration pattern is too long ({1} ms)", i, pattern[i])};
    }
    const int last = static_cast<int>(pattern.size()) - 1;
    if (repeat < kNoRepeat || repeat > last)
        return Error{fmt::format("repeat {0} is outside -1 to {1} for a pattern of {2} steps", repeat, last,
                                 pattern.size())};
    if (repeat == kNoRepeat) return {};
    // For {0, 100, 0, 0} repeated from 2 the sum is 0, and PlayDueSteps() would circle forever
    // without the clock moving.
    const std::int64_t looped = std::accumulate(pattern.begin() + repeat, pattern.end(), std::int64_t{0});
    if (looped == 0) return Error{fmt::format("the steps repeated from {0} last no time", repeat)};
    return {};
}

void RumbleVibrator::Vibrate() {
    if (!_sink.HasRumble()) return;
    StopPattern();
    _sink.Rumble(static_cast<std::uint32_t>(kDefaultMilliseconds));
}

Result<void> RumbleVibrator::Vibrate(std::int64_t milliseconds) {
    if (milliseconds <= 0)
        return Error{fmt::format("a one-shot vibration needs a positive length, not {0} ms", milliseconds)};
    if (milliseconds > kLongestStep)
        return Error{fmt::format("a one-shot vibration of {0} ms is too long", milliseconds)};
    // Asked before StopPattern(), so a call refused for want of a motor leaves the pattern's state
    // alone.
    if (!_sink.HasRumble()) return NoMotor();
    StopPattern();
    if (!_sink.Rumble(static_cast<std::uint32_t>(milliseconds)))
        return Error{"the game controller refused to rumble"};
    return {};
}

Result<void> RumbleVibrator::Vibrate(std::span<const std::int64_t> pattern, int repeat) {
    if (auto checked = CheckPattern(pattern, repeat); !checked) return checked;
    if (!_sink.HasRumble()) return NoMotor();
    // A buzz of the pattern it replaces may still run.
    _sink.Rumble(0);
    _pattern.assign(pattern.begin(), pattern.end());
    _repeat = repeat;
    _step = 0;
    _stepStartMs = _nowMs;
    _playing = true;
    StartStep();
    // A first wait of 0 is over already, so its buzz starts in this call and not a frame later.
    PlayDueSteps();
    return {};
}

void RumbleVibrator::Cancel() {
    StopPattern();
    if (_sink.HasRumble()) _sink.Rumble(0);
}

void RumbleVibrator::Tick(const Time& time) {
    // Unscaled time, so a changed game speed does not stretch the pattern.
    Advance(static_cast<double>(time.unscaledDeltaTime) * 1000.0);
}

void RumbleVibrator::OnPause(bool paused) {
    if (paused) Cancel();
}

void RumbleVibrator::OnQuit() {
    Cancel();
}

void RumbleVibrator::Advance(double milliseconds) {
    // The clock never runs backwards.
    if (milliseconds > 0.0) _nowMs += milliseconds;
    PlayDueSteps();
}

void RumbleVibrator::StartStep() {
    // Even steps are waits, odd ones buzzes.
    if (_step % 2 == 0) return;
    // A 200 ms buzz due at 1000 but reached at 1016 rumbles for 184 ms.
    const double remaining = _stepStartMs + static_cast<double>(_pattern[_step]) - _nowMs;
    // A remainder below 1 would become 0 in the cast, which tells the motor to stop.
    if (remaining < 1.0) return; // over already (a late frame)
    _sink.Rumble(static_cast<std::uint32_t>(remaining));
}

void RumbleVibrator::PlayDueSteps() {
    // One late frame can pass several steps. With {0, 100, 50, 100} started at 0 and the clock at
    // 160, the first buzz is skipped, the wait ends at 150 and the last buzz gets 90 ms.
    while (_playing && _nowMs >= _stepStartMs + static_cast<double>(_pattern[_step])) {
        _stepStartMs += static_cast<double>(_pattern[_step]);
        ++_step;
        if (_step == _pattern.size()) {
            if (_repeat == kNoRepeat) {
                StopPattern();
                return;
            }
            // Parity goes by index, so a pattern repeated from 1 loops straight into a buzz.
            _step = static_cast<std::size_t>(_repeat);
        }
        StartStep();
    }
}

} // namespace engine
