#pragma once
// The hidden gesture that turns logging on for good: hold the pointer down anywhere for
// holdRequireTime seconds. The unlock is kept in the stored preferences ("NeedEnableLog" = 1), and
// from then on logging is turned back on within half a second of every start.
//
// Rules callers rely on:
// - The pointer is sampled every 0.5 s of game time, the first sample at enable; a hold counts in
//   steps of 0.5 s, and a release between two samples goes unnoticed.
// - Without input the hold is never seen; without preferences the unlock lasts this run only.

#include "engine/core/Component.h"

namespace engine {
class Input;
class Prefs;
} // namespace engine

namespace decant {

class EnableLogTrick : public engine::Component {
public:
    static constexpr const char* kNeedEnableLogKey = "NeedEnableLog";
    static constexpr float kSampleSeconds = 0.5f;

    bool NeedEnable() const;
    void SetNeedEnable(bool need);

    float holdRequireTime = 0.0f;   // seconds of holding that unlock logging
    engine::Input* input = nullptr; // the host's pointer, observed
    engine::Prefs* prefs = nullptr; // the stored preferences, observed

protected:
    void OnEnable() override;

private:
    engine::Routine HoldWatch();
    bool _needEnableThisRun = false; // the unlock when there are no preferences to keep it
};

} // namespace decant
