/*
 * Takes a pooled copy for each message, fills it and places it, making the pool on first use.
 */
#include "ui/ToastView.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "ui/ToastMessageView.h"

namespace decant {

ToastMessageView* ToastView::ShowToast(const std::string& message) {
    if (!_pooler) _pooler = std::make_unique<Pooler>();
    engine::Transform* parent = toastParent != nullptr ? toastParent : &transform();
    auto* copy = _pooler->GetObj<ToastMessageView>(scene(), toastMessageView, parent);
    if (copy == nullptr) {
        engine::Log::Error(*this, "No toast message template: \"{0}\" is not shown", message);
        return nullptr;
    }
    // Scale and position are set on every show, as a reused copy may keep old ones.
    copy->transform().SetLocalScale({1, 1, 1});
    copy->Setup(message);
    copy->transform().SetLocalPosition(toastPosition);
    return copy;
}

} // namespace decant
