#pragma once
// A Selectable that runs onClick when clicked (pressed and released over it) or submitted with the
// keyboard, while it is interactable and active.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    EventList<> onClick;

    void OnPointerClick(const PointerEventData& eventData) override;
    void OnSubmit() override;

private:
    void Press();
};

} // namespace engine
