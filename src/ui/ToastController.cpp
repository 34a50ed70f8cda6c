/*
 * Connects a toast event to a toast view: OnEnable subscribes, OnDisable undoes it, and a raised
 * message goes through OnEventShowToast to the view.
 */
#include "ui/ToastController.h"

#include "engine/core/Log.h"
#include "ui/ToastEvent.h"
#include "ui/ToastView.h"

namespace decant {

void ToastController::OnEnable() {
    if (toastEvent == nullptr) {
        engine::Log::Error(*this, "ToastController has no toast event: no toast will be shown");
        return;
    }
    // Remembered apart from the public toastEvent, which can be reassigned while enabled; the
    // token has to go back to the event that issued it.
    _subscribed = toastEvent;
    _token = toastEvent->EventShowToast.Subscribe(
        *this, [this](const std::string& message) { OnEventShowToast(message); });
}

void ToastController::OnDisable() {
    if (_subscribed == nullptr) return;
    _subscribed->EventShowToast.Unsubscribe(_token);
    _subscribed = nullptr;
    _token = engine::kNoSubscription;
}

void ToastController::OnEventShowToast(const std::string& message) {
    // Looked up per toast, so a view set or destroyed after enabling is taken into account.
    ToastView* view = toastView.Get();
    if (view == nullptr) {
        engine::Log::Error(*this, "ToastController has no toast view: \"{0}\" is not shown", message);
        return;
    }
    view->ShowToast(message);
}

} // namespace decant
