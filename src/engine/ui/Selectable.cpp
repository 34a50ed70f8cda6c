/*
 * Turns pointer, focus and interactable changes into a tint on the target graphic. Each event
 * updates a flag and calls ApplyTint, which derives the state's colour and starts a fade towards
 * it; Update then moves the tint along until it arrives. Enabling sets the tint at once, with no
 * fade.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {
namespace {

Color Scaled(Color c, float k) {
    return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f),
            std::min(c.a * k, 1.0f)};
}

} // namespace

void Selectable::SetInteractable(bool interactable) {
    if (interactable == _interactable) return;
    _interactable = interactable;
    // Forgets the press, so making it interactable again while the button is still held does not
    // show Pressed.
    if (!interactable) _pointerDown = false;
    ApplyTint(false);
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* graphic = _targetGraphic.Get()) return graphic;
    return GetComponent<Graphic>();
}

Selectable::SelectionState Selectable::CurrentSelectionState() const {
    if (!_interactable) return SelectionState::Disabled;
    // Needs both flags: dragging off a held element drops the pressed look, and coming back before
    // the release restores it.
    if (_pointerDown && _pointerInside) return SelectionState::Pressed;
    if (_selected) return SelectionState::Selected;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (EventSystem* events = EventSystem::Find(scene())) events->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerDown(const PointerEventData& /*eventData*/) {
    if (!_interactable) return;
    _pointerDown = true;
    // A touch has no hover before it: the finger is over what it pressed.
    _pointerInside = true;
    ApplyTint(false);
}

void Selectable::OnPointerUp(const PointerEventData& /*eventData*/) {
    _pointerDown = false;
    ApplyTint(false);
}

void Selectable::OnPointerEnter(const PointerEventData& /*eventData*/) {
    _pointerInside = true;
    ApplyTint(false);
}

void Selectable::OnPointerExit(const PointerEventData& /*eventData*/) {
    _pointerInside = false;
    ApplyTint(false);
}

void Selectable::SetSelectedByEventSystem(bool selected) {
    if (selected == _selected) return;
    _selected = selected;
    ApplyTint(false);
}

void Selectable::OnEnable() {
    ApplyTint(true);
}

void Selectable::OnDisable() {
    // Whatever was going on is over: it comes back in its resting state.
    _pointerDown = false;
    _pointerInside = false;
    if (Graphic* graphic = TargetGraphic())
        graphic->SetStateTint(Scaled(colors.normalColor, colors.colorMultiplier));
    // All three equal means no fade is pending; OnEnable sets the real tint again.
    _tint = _fadeTo = _fadeFrom = Color::White();
}

Color Selectable::TargetColor() const {
    Color c = colors.normalColor;
    switch (CurrentSelectionState()) {
    case SelectionState::Normal:
        break;
    case SelectionState::Highlighted:
        c = colors.highlightedColor;
        break;
    case SelectionState::Pressed:
        c = colors.pressedColor;
        break;
    case SelectionState::Selected:
        c = colors.selectedColor;
        break;
    case SelectionState::Disabled:
        c = colors.disabledColor;
        break;
    }
    return Scaled(c, colors.colorMultiplier);
}

void Selectable::ApplyTint(bool instant) {
    const Color target = TargetColor();
    // Starts from the tint on screen now, not from the old state's colour, so a change in mid-fade
    // does not jump.
    _fadeFrom = _tint;
    _fadeTo = target;
    _fadeElapsed = 0.0f;
    // Without a duration the tint arrives here, and Update finds nothing left to do.
    if (instant || colors.fadeDuration <= 0.0f) {
        _tint = target;
        _fadeFrom = target;
    }
    if (Graphic* graphic = TargetGraphic()) graphic->SetStateTint(_tint);
}

void Selectable::Update() {
    if (_tint == _fadeTo) return;
    _fadeElapsed += time().unscaledDeltaTime;
    const float t = std::min(_fadeElapsed / colors.fadeDuration, 1.0f);
    // Assigns the target itself at the end, so the equality test above stops the fade exactly.
    // Going from 1 to 0.78 in 0.1 s, the tint is 0.89 after 0.05 s.
    _tint = t >= 1.0f ? _fadeTo : Color::Lerp(_fadeFrom, _fadeTo, t);
    if (Graphic* graphic = TargetGraphic()) graphic->SetStateTint(_tint);
}

} // namespace engine
