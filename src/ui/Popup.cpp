#include "ui/Popup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <utility>

namespace decant {

bool Popup::Showing() const {
    return gameObject().ActiveSelf();
}

void Popup::Open() {
    transform().SetAsLastSibling();
    gameObject().SetActive(true);
    OnOpen();
    onOpen.Invoke();
    EventOnOpen.Raise();
}

void Popup::Close() {
    Close(nullptr);
}

void Popup::Close(std::function<void()> actionClosed) {
    if (!Showing()) {
        engine::Log::Warning(*this, "Cannot Close Because Showing = false!");
        return;
    }
    if (_closing) {
        engine::Log::Warning(*this, "Cannot Close Because Closing = true!");
        return;
    }
    triggerAnimClose.Invoke();
    // Under an inactive parent no routine is stepped, so a delay would never end.
    const float delay = gameObject().ActiveInHierarchy() ? animCloseTime : 0.0f;
    engine::Routine routine = CloseRoutine(delay, std::move(actionClosed));
    // Without a delay the close has already finished here, and the popup may be inactive by now.
    if (routine.Done()) return;
    StartRoutine(std::move(routine));
}

void Popup::OnDisable() {
    // Deactivation drops the close routine; a close that never finishes would refuse every later one.
    _closing = false;
}

engine::Routine Popup::CloseRoutine(float delay, std::function<void()> actionClosed) {
    _closing = true;
    if (delay > 0.0f) co_await engine::WaitSeconds{delay};
    OnClose();
    gameObject().SetActive(false);
    onClosed.Invoke();
    EventOnClose.Raise();
    _closing = false;
    if (actionClosed) actionClosed();
}

} // namespace decant
