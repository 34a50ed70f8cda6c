#pragma once
// The component on a button that hands the interface's pointer events (press, release, click) and
// its own disabling and destruction to each of the button's templates, in order. It does not look at
// Interactable itself: each template decides.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"

#include <vector>

namespace engine {
class Selectable;
}

namespace decant {

class ButtonTemplateElement;

class ButtonTemplateHelper : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public engine::IPointerClickHandler {
public:
    // The button's control on this object, looked up at first use and kept; nullptr without one.
    engine::Selectable* Selectable();
    // True without a control; else the control's own test.
    bool Interactable();
    // Sets the control's flag; without a control, nothing.
    void SetInteractable(bool interactable);

    void TriggerOnPointDown();
    void TriggerOnPointUp();
    void TriggerOnPointClick();

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
    void OnPointerClick(const engine::PointerEventData& eventData) override;

    std::vector<ButtonTemplateElement*> elements; // shared assets, in order

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Handle<engine::Selectable> _selectable;
    bool _selectableLookedUp = false;
};

} // namespace decant
