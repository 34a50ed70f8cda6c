/*
 * Gives an interface element its default look, one quad over its whole rectangle, and the colour
 * it is drawn with. PopulateMesh reads the rectangle from the last layout pass, while a changed
 * state tint marks the mesh dirty.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMeshBuilder.h"

namespace engine {

void Graphic::PopulateMesh(UiMeshBuilder& builder) const {
    const RectTransform* element = GetRectTransform();
    if (element == nullptr) return;
    const Rect r = element->GetRect();
    builder.AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height}, {0.0f, 0.0f}, {1.0f, 1.0f}, Color::White());
}

void Graphic::SetStateTint(Color tint) {
    // Setting the tint it already has must not cost a canvas rebuild.
    if (tint == _stateTint) return;
    _stateTint = tint;
    SetVerticesDirty();
}

Color Graphic::EffectiveColor() const {
    return {color.r * _stateTint.r, color.g * _stateTint.g, color.b * _stateTint.b, color.a * _stateTint.a};
}

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    const RectTransform* element = GetRectTransform();
    return element != nullptr ? element->GetCanvas() : nullptr;
}

} // namespace engine
