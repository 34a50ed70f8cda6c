/*
 * Scales a pressed button with a coroutine that multiplies its rest scale by a curve. Rest scales
 * are stored per button, while one handle tracks the latest zoom, so each stop first checks whose
 * zoom it holds.
 */
#include "ui/ScaleAnimButtonTemplate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "ui/ButtonTemplateHelper.h"

namespace decant {

engine::Vec3 ScaleAnimButtonTemplate::GetDefaultScale(const ButtonTemplateHelper& helper,
                                                      engine::Vec3 current) {
    // An existing entry wins over current: a button first seen at scale 1 and asked again at 1.2
    // during a zoom still gives 1.
    return _dictDefaultScale.try_emplace(helper.InstanceId(), current).first->second;
}

void ScaleAnimButtonTemplate::OnPointerDown(ButtonTemplateHelper& helper) {
    if (!helper.Interactable()) return;
    // Stopped before the new one starts, or two zooms would write the same button's scale.
    StopHeldZoom(helper);
    const engine::RoutineId routine = helper.StartRoutine(Zoom(&helper));
    _coZoom = {routine, helper.InstanceId()};
}

void ScaleAnimButtonTemplate::OnPointerUp(ButtonTemplateHelper& helper) {
    if (!resetWhenPointerUp) return;
    // The zoom has to stop before the reset, or its next step would overwrite the rest scale.
    StopHeldZoom(helper);
    helper.transform().SetLocalScale(GetDefaultScale(helper, helper.transform().LocalScale()));
}

void ScaleAnimButtonTemplate::OnViewDisable(ButtonTemplateHelper& helper) {
    helper.transform().SetLocalScale(GetDefaultScale(helper, helper.transform().LocalScale()));
}

void ScaleAnimButtonTemplate::OnViewDestroy(ButtonTemplateHelper& helper) {
    _dictDefaultScale.erase(helper.InstanceId());
    if (_coZoom.button == helper.InstanceId()) _coZoom = {};
}

void ScaleAnimButtonTemplate::StopHeldZoom(ButtonTemplateHelper& helper) {
    // The engine stops a routine by id whatever its owner: another button's zoom is left alone.
    if (_coZoom.button != helper.InstanceId()) return;
    helper.StopRoutine(_coZoom.routine);
    _coZoom = {};
}

engine::Routine ScaleAnimButtonTemplate::Zoom(ButtonTemplateHelper* helper) {
    engine::Transform& button = helper->transform();
    const engine::Vec3 rest = GetDefaultScale(*helper, button.LocalScale());
    const float length = curve.Length();
    float t = 0.0f;
    while (t < length) {
        button.SetLocalScale(rest * curve.Evaluate(t));
        co_await engine::NextFrame{};
        t += helper->time().deltaTime;
    }
    // The loop seldom lands on the end: with a length of 0.2 and frames of 0.15, t goes 0, 0.15,
    // 0.3, so the last value is set separately.
    button.SetLocalScale(rest * curve.Evaluate(length));
}

} // namespace decant
