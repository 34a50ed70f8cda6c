#pragma once
// Shows each toast as its own copy of the message template, taken from a pool (a copy that has
// hidden is reused), all at one place: below toastParent (this object when unset) at toastPosition.
// The template itself is never shown. Copies keep their order under the parent: a reused
// copy keeps its old place, so the newest toast is not always drawn on top.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "ui/Pooler.h"

#include <memory>
#include <string>

namespace engine {
class Transform;
}

namespace decant {

class ToastMessageView;

class ToastView : public engine::Component {
public:
    // The shown copy; nullptr (logged) without a template or when the template has no message view.
    ToastMessageView* ShowToast(const std::string& message);

    const engine::PrefabOf<ToastMessageView>* toastMessageView = nullptr; // the message template
    engine::Transform* toastParent = nullptr; // where toasts appear, inside this hierarchy
    engine::Vec3 toastPosition;               // their local position there

private:
    std::unique_ptr<Pooler> _pooler; // made on the first toast
};

} // namespace decant
