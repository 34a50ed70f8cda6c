#pragma once
// Vibration on a rumble motor (a game controller on the desktop). A one-shot goes straight to the
// motor; a pattern is played as timed steps, stepped once a frame from Tick on the real clock: an
// off step waits, an on step rumbles for what is left of its time, and a late frame delays a step's
// start but not the pattern's schedule. The motor stops each buzz by itself, so an off step sends
// nothing.
//
// Refused, with an error and nothing played: no motor; a one-shot of 0 ms or less; an empty
// pattern; a negative step; a step longer than the motor takes; `repeat` outside -1 to length - 1;
// a repeated part that lasts no time (it would loop without end). A repeating pattern plays until
// Cancel(), a new vibration, the app going to the background, or quitting.

#include "engine/services/IFrameService.h"
#include "engine/services/IRumbleSink.h"
#include "engine/services/IVibrator.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class RumbleVibrator : public IVibrator, public IFrameService {
public:
    // The length of the default buzz, Vibrate().
    static constexpr std::int64_t kDefaultMilliseconds = 400;

    explicit RumbleVibrator(IRumbleSink& sink) : _sink(sink) {}

    // --- IVibrator --------------------------------------------------------------------------------
    bool HasVibrator() const override { return _sink.HasRumble(); }
    void Vibrate() override;
    Result<void> Vibrate(std::int64_t milliseconds) override;
    Result<void> Vibrate(std::span<const std::int64_t> pattern, int repeat) override;
    void Cancel() override;

    // --- IFrameService ----------------------------------------------------------------------------
    void Tick(const Time& time) override;
    void OnPause(bool paused) override;
    void OnQuit() override;

    // Advances the clock by that many real milliseconds and plays the steps that are due.
    void Advance(double milliseconds);
    // Whether a pattern is under way.
    bool IsPlayingPattern() const { return _playing; }

    // Why a pattern would be refused, without playing it.
    static Result<void> CheckPattern(std::span<const std::int64_t> pattern, int repeat);

private:
    void StopPattern() { _playing = false; }
    void StartStep();
    void PlayDueSteps();

    IRumbleSink& _sink;
    std::vector<std::int64_t> _pattern;
    int _repeat = kNoRepeat;
    bool _playing = false;
    std::size_t _step = 0;
    double _nowMs = 0.0;       // the vibrator's real clock
    double _stepStartMs = 0.0; // when the current step was due to start
};

} // namespace engine
