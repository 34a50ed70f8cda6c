#pragma once
// Makes the device vibrate for a time or a pattern, honouring the saved on/off switch. Authored
// callback lists (buttons, game events) call its fixed lengths VibrateLevel50 ... VibrateLevel500.
// Main thread only.
//
// On the desktop the motor is a game controller's rumble (engine::IVibrator): a controller with
// rumble is what stands for a phone here. Rules callers rely on:
// - Vibrate() is the platform's default buzz at once, whatever vibrateOn says.
// - Vibrate(milliseconds) and Vibrate(pattern, repeat) go through TryVibrate: nothing when
//   vibrateOn is off (or missing); else the vibrator plays it, and when that fails (no vibrator, no
//   controller, a pattern the motor refuses) the failure's text is logged as an error and the
//   default buzz plays instead. Nothing is thrown.
// - Cancel() stops what plays, a repeating pattern included; without a vibrator it does nothing.

#include "engine/core/Asset.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <functional>
#include <span>

namespace engine {
class IVibrator;
}

namespace decant {

class SavedDataBoolObject;

class VibrateManager : public engine::Asset {
public:
    using Asset::Asset;
    // A vibration attempt handed to TryVibrate: what it does on the platform, or why it could not.
    using Callback = std::function<engine::Result<void>()>;

    // --- Overridable operations, in order ---------------------------------------------------------
    virtual void Vibrate();
    virtual void Vibrate(std::int64_t milliseconds);
    virtual void Vibrate(std::span<const std::int64_t> pattern, int repeat);
    // Always true: a missing motor shows as the logged fallback instead.
    virtual bool HasVibrator() const { return true; }
    virtual void Cancel();

    // --- The fixed lengths --------------------------------------------------------------------------
    void VibrateLevel50() { Vibrate(std::int64_t{50}); }
    void VibrateLevel100() { Vibrate(std::int64_t{100}); }
    void VibrateLevel150() { Vibrate(std::int64_t{150}); }
    void VibrateLevel200() { Vibrate(std::int64_t{200}); }
    void VibrateLevel300() { Vibrate(std::int64_t{300}); }
    void VibrateLevel500() { Vibrate(std::int64_t{500}); }

    // Runs the callback when it is given and vibrateOn is on; a failure is logged as an error and
    // replaced by the default buzz.
    void TryVibrate(const Callback& platformCallback);

    // The platform's vibrator, or nullptr when there is none.
    engine::IVibrator* PlatformVibrator() const { return vibrator; }

    // --- Configuration --------------------------------------------------------------------------------
    // The saved on/off switch (authored).
    SavedDataBoolObject* vibrateOn = nullptr;
    // The platform's vibrator, set by the composition; it outlives this asset's use.
    engine::IVibrator* vibrator = nullptr;

private:
    // The one-shot and waveform callbacks: they fail without a vibrator that has a motor now.
    engine::Result<void> OneShot(std::int64_t milliseconds) const;
    engine::Result<void> Waveform(std::span<const std::int64_t> pattern, int repeat) const;
    engine::Result<void> CheckMotor() const;
};

} // namespace decant
