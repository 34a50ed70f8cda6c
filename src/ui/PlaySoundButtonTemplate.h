#pragma once
// A button template that plays the click sound when an interactable button is pressed (on press,
// not on click).

#include "engine/core/Event.h"
#include "ui/ButtonTemplateElement.h"

namespace decant {

class PlaySoundButtonTemplate : public ButtonTemplateElement {
public:
    using ButtonTemplateElement::ButtonTemplateElement;

    void OnPointerDown(ButtonTemplateHelper& helper) override;
    void OnPointerUp(ButtonTemplateHelper& /*helper*/) override {}
    void OnPointerClick(ButtonTemplateHelper& /*helper*/) override {}
    void OnViewDisable(ButtonTemplateHelper& /*helper*/) override {}

    engine::EventList<> playSoundEvent; // bound to the sound event by the game
};

} // namespace decant
