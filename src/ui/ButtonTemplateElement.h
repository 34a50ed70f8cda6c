#pragma once
// One kind of button feedback (a click sound, a press scale), a shared asset listed on every button
// that wants it. It is told what happens to each button through the button's ButtonTemplateHelper;
// whatever it keeps per button it keys by the button's instance id, and forgets when the button is
// destroyed (OnViewDestroy).

#include "engine/core/Asset.h"

namespace decant {

class ButtonTemplateHelper;

class ButtonTemplateElement : public engine::Asset {
public:
    using Asset::Asset;

    virtual void OnPointerDown(ButtonTemplateHelper& helper) = 0;
    virtual void OnPointerUp(ButtonTemplateHelper& helper) = 0;
    virtual void OnPointerClick(ButtonTemplateHelper& helper) = 0;
    virtual void OnViewDisable(ButtonTemplateHelper& helper) = 0;
    // The button is destroyed (not merely disabled): drop what is kept for it.
    virtual void OnViewDestroy(ButtonTemplateHelper& /*helper*/) {}
};

} // namespace decant
