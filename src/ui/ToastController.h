#pragma once
// Hands the toasts raised on its event to its toast view while it is enabled. Toasts raised while
// it is disabled are dropped, not kept for later.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <string>

namespace decant {

class ToastEvent;
class ToastView;

class ToastController : public engine::Component {
public:
    void OnEventShowToast(const std::string& message);

    ToastEvent* toastEvent = nullptr; // a shared asset
    engine::Handle<ToastView> toastView;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ToastEvent* _subscribed = nullptr;
    engine::SubscriptionToken _token = engine::kNoSubscription;
};

} // namespace decant
