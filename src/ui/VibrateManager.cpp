/*
 * Wraps timed and patterned vibrations as callbacks and sends them through TryVibrate, which
 * checks the saved switch and turns a failure into a logged error plus the default buzz. Both
 * callbacks ask CheckMotor first, so a missing vibrator or motor is reported in the same words
 * before anything is played. The plain Vibrate() and Cancel() go straight to the vibrator and need
 * only a non-null pointer.
 */
#include "ui/VibrateManager.h"

#include "data/SavedDataBoolObject.h"
#include "engine/core/Log.h"
#include "engine/services/IVibrator.h"

namespace decant {

void VibrateManager::Vibrate() {
    if (vibrator != nullptr) vibrator->Vibrate();
}

void VibrateManager::Vibrate(std::int64_t milliseconds) {
    TryVibrate([this, milliseconds] { return OneShot(milliseconds); });
}

void VibrateManager::Vibrate(std::span<const std::int64_t> pattern, int repeat) {
    // TryVibrate runs the callback before it returns, while the caller's array is still there.
    TryVibrate([this, pattern, repeat] { return Waveform(pattern, repeat); });
}

void VibrateManager::Cancel() {
    if (vibrator != nullptr) vibrator->Cancel();
}

void VibrateManager::TryVibrate(const Callback& platformCallback) {
    if (!platformCallback || vibrateOn == nullptr || !vibrateOn->Value()) return;
    const engine::Result<void> result = platformCallback();
    if (result) return;
    engine::Log::Error(*this, "{0}", result.Error().message);
    // A virtual call, so a subclass's default buzz is used; when the failure was a null vibrator,
    // the base version does nothing.
    Vibrate();
}

engine::Result<void> VibrateManager::CheckMotor() const {
    // Null has to be ruled out first, because the next test calls through the pointer.
    if (vibrator == nullptr) return engine::Error{"Vibration failed: there is no vibrator"};
    if (!vibrator->HasVibrator())
        return engine::Error{"Vibration failed: no game controller with rumble is connected"};
    return {};
}

engine::Result<void> VibrateManager::OneShot(std::int64_t milliseconds) const {
    if (auto motor = CheckMotor(); !motor) return motor;
    if (auto played = vibrator->Vibrate(milliseconds); !played)
        return engine::Error{"Vibration failed: " + played.Error().message};
    return {};
}

engine::Result<void> VibrateManager::Waveform(std::span<const std::int64_t> pattern, int repeat) const {
    if (auto motor = CheckMotor(); !motor) return motor;
    if (auto played = vibrator->Vibrate(pattern, repeat); !played)
        return engine::Error{"Vibration failed: " + played.Error().message};
    return {};
}

} // namespace decant
