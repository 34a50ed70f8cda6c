#pragma once
// Mirrors a saved integer, plus a fixed delta, into two authored lists (as a number and as decimal
// text) at every enable and every change while enabled: how counters and level numbers follow their
// saved values. The sum is taken in 64 bits and held to the 32-bit range, so a large saved value
// never overflows.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <cstdint>
#include <string>

namespace decant {

class SavedDataIntObject;

class SavedIntObjectView : public engine::Component {
public:
    // target.Value() + delta, saturated to the 32-bit range.
    static std::int32_t ShownValue(std::int32_t value, std::int32_t delta);

    virtual void TargetOnOnDataChanged(std::int32_t value);
    // Runs updateIntCallBack, then updateStringCallBack, with the value read afresh for each.
    virtual void UpdateView();

    SavedDataIntObject* target = nullptr; // a shared asset
    std::int32_t delta = 0;
    engine::EventList<std::int32_t> updateIntCallBack;
    engine::EventList<const std::string&> updateStringCallBack;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The target the subscription was made on, so it is undone there even if `target` changed since.
    SavedDataIntObject* _subscribed = nullptr;
    engine::SubscriptionToken _token = engine::kNoSubscription;
};

} // namespace decant
