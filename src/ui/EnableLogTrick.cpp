/*
 * Watches for a long press, then turns logging on and remembers that choice. The watch starts when
 * the component is enabled, samples the pointer every kSampleSeconds and ends once a hold
 * succeeds.
 */
#include "ui/EnableLogTrick.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"

namespace decant {

bool EnableLogTrick::NeedEnable() const {
    // Without preferences the choice lasts only as long as this component.
    if (prefs == nullptr) return _needEnableThisRun;
    return prefs->GetInt(kNeedEnableLogKey, 0) == 1;
}

void EnableLogTrick::SetNeedEnable(bool need) {
    _needEnableThisRun = need;
    if (prefs != nullptr) prefs->SetInt(kNeedEnableLogKey, need ? 1 : 0);
}

void EnableLogTrick::OnEnable() {
    StartRoutine(HoldWatch());
}

engine::Routine EnableLogTrick::HoldWatch() {
    float held = 0.0f;
    while (true) {
        if (input != nullptr && input->PointerHeld()) {
            held += kSampleSeconds;
            if (held >= holdRequireTime) {
                SetNeedEnable(true);
                engine::Log::SetEnabled(true);
                engine::Log::Info(*this, "Log Enabled! Because User Hold In {0}s", holdRequireTime);
                co_await engine::NextFrame{};
                co_return;
            }
        } else {
            // A release seen at a sample starts the count again, so the samples of a hold must be
            // unbroken.
            held = 0.0f;
        }
        // A choice remembered earlier turns logging on here, with no new hold needed.
        if (NeedEnable() && !engine::Log::Enabled()) engine::Log::SetEnabled(true);
        co_await engine::WaitSeconds{kSampleSeconds};
    }
}

} // namespace decant
