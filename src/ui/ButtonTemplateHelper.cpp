/*
 * Passes pointer and life-cycle events on to the button's templates, and finds the button's
 * control on demand. The pointer handlers go through the public Trigger methods, so other code can
 * raise the same feedback without a pointer event. Each template is given this helper and can ask
 * it for the control's state.
 */
#include "ui/ButtonTemplateHelper.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "ui/ButtonTemplateElement.h"

namespace decant {

engine::Selectable* ButtonTemplateHelper::Selectable() {
    // A separate flag, not a null test, marks the search as done, so a button without a control is
    // searched only once. A control added after that search is not picked up.
    if (!_selectableLookedUp) {
        _selectableLookedUp = true;
        _selectable = GetComponent<engine::Selectable>();
    }
    return _selectable.Get();
}

bool ButtonTemplateHelper::Interactable() {
    engine::Selectable* control = Selectable();
    return control == nullptr || control->IsInteractable();
}

void ButtonTemplateHelper::SetInteractable(bool interactable) {
    if (engine::Selectable* control = Selectable()) control->SetInteractable(interactable);
}

void ButtonTemplateHelper::TriggerOnPointDown() {
    for (ButtonTemplateElement* element : elements)
        element->OnPointerDown(*this);
}

void ButtonTemplateHelper::TriggerOnPointUp() {
    for (ButtonTemplateElement* element : elements)
        element->OnPointerUp(*this);
}

void ButtonTemplateHelper::TriggerOnPointClick() {
    for (ButtonTemplateElement* element : elements)
        element->OnPointerClick(*this);
}

void ButtonTemplateHelper::OnPointerDown(const engine::PointerEventData& /*eventData*/) {
    TriggerOnPointDown();
}

void ButtonTemplateHelper::OnPointerUp(const engine::PointerEventData& /*eventData*/) {
    TriggerOnPointUp();
}

void ButtonTemplateHelper::OnPointerClick(const engine::PointerEventData& /*eventData*/) {
    TriggerOnPointClick();
}

void ButtonTemplateHelper::OnDisable() {
    for (ButtonTemplateElement* element : elements)
        element->OnViewDisable(*this);
}

void ButtonTemplateHelper::OnDestroy() {
    for (ButtonTemplateElement* element : elements)
        element->OnViewDestroy(*this);
}

} // namespace decant
