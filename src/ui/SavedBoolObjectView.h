#pragma once
// Mirrors a saved switch into authored lists at every enable and every change while enabled: the
// value, its negation, then one of two lists for on and off. How on/off buttons follow their setting.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace decant {

class SavedDataBoolObject;

class SavedBoolObjectView : public engine::Component {
public:
    virtual void UpdateView();

    SavedDataBoolObject* target = nullptr; // a shared asset
    engine::EventList<bool> updateBoolCallBack;
    engine::EventList<bool> updateBoolCallBackNegative;
    engine::EventList<> updateActive;   // the value is true
    engine::EventList<> updateInActive; // the value is false

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    SavedDataBoolObject* _subscribed = nullptr;
    engine::SubscriptionToken _token = engine::kNoSubscription;
};

} // namespace decant
