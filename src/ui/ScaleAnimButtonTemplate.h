#pragma once
// A button template that scales a pressed button by a curve over time, from the button's rest scale
// (recorded the first time the button is seen and never updated, so a press during an earlier zoom
// still starts from the true size).
//
// Rules callers rely on:
// - The template holds one zoom routine handle for all its buttons: a press on a second button takes
//   the handle over and leaves the first button's zoom to run to its end. A press or release stops
//   the held zoom only when it is this button's own.
// - Rest scales are kept by the button's instance id and dropped when the button is destroyed; a
//   disabled button keeps its rest scale and is put back to it.
// - The last frame of a zoom sets exactly the curve's value at its last key.

#include "engine/core/Math.h"
#include "engine/core/RoutineRunner.h"
#include "engine/render/AnimationCurve.h"
#include "ui/ButtonTemplateElement.h"

#include <cstdint>
#include <unordered_map>

namespace decant {

class ScaleAnimButtonTemplate : public ButtonTemplateElement {
public:
    using ButtonTemplateElement::ButtonTemplateElement;

    // The button's recorded rest scale; the first time, `current` is recorded and returned.
    engine::Vec3 GetDefaultScale(const ButtonTemplateHelper& helper, engine::Vec3 current);

    void OnPointerDown(ButtonTemplateHelper& helper) override;
    void OnPointerUp(ButtonTemplateHelper& helper) override;
    void OnPointerClick(ButtonTemplateHelper& /*helper*/) override {}
    void OnViewDisable(ButtonTemplateHelper& helper) override;
    void OnViewDestroy(ButtonTemplateHelper& helper) override;

    // How many buttons have a rest scale recorded.
    std::size_t RecordedButtonCount() const { return _dictDefaultScale.size(); }

    engine::AnimationCurve curve; // scale factor over seconds of a press
    bool resetWhenPointerUp = false;

private:
    struct HeldZoom {
        engine::RoutineId routine;
        std::int32_t button = 0; // instance id of the button it runs on
    };

    engine::Routine Zoom(ButtonTemplateHelper* helper);
    void StopHeldZoom(ButtonTemplateHelper& helper);

    HeldZoom _coZoom;
    std::unordered_map<std::int32_t, engine::Vec3> _dictDefaultScale;
};

} // namespace decant
