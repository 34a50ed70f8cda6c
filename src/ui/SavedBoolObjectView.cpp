/*
 * Passes a saved boolean on to authored lists. OnEnable() subscribes and also updates once itself,
 * so the lists run without waiting for a change.
 */
#include "ui/SavedBoolObjectView.h"

#include "data/SavedDataBoolObject.h"
#include "engine/core/Log.h"

namespace decant {

void SavedBoolObjectView::OnEnable() {
    if (target == nullptr) {
        engine::Log::Error(*this, "SavedBoolObjectView has no target: nothing to show");
        return;
    }
    _subscribed = target;
    _token = target->OnDataChanged.Subscribe(*this, [this](bool /*value*/) { UpdateView(); });
    UpdateView();
}

void SavedBoolObjectView::OnDisable() {
    if (_subscribed == nullptr) return;
    // Uses the remembered object, since target may have been reassigned while enabled.
    _subscribed->OnDataChanged.Unsubscribe(_token);
    _subscribed = nullptr;
    _token = engine::kNoSubscription;
}

void SavedBoolObjectView::UpdateView() {
    if (target == nullptr) return;
    // Read once, so the lists run in this pass agree even if a callback changes the setting.
    const bool value = target->Value();
    updateBoolCallBack.Invoke(value);
    updateBoolCallBackNegative.Invoke(!value);
    if (value) {
        updateActive.Invoke();
    } else {
        updateInActive.Invoke();
    }
}

} // namespace decant
