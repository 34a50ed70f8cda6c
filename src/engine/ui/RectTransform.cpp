/*
 * Holds an element's layout inputs and answers geometry questions from what the last layout pass
 * computed. Each setter ignores an equal value, and otherwise stores it and marks the element
 * dirty; the canvas later fills in _rect and _localToCanvas, which the corner and hit tests read.
 * A query made straight after a setter therefore still sees the old rectangle.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine {
namespace {

// Takes p as lying at z = 0, so column 2 plays no part; column 3 is the translation.
Vec2 Apply(const Mat4& m, Vec2 p) {
    return {m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 3),
            m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 3)};
}

} // namespace

void RectTransform::SetAnchorMin(Vec2 anchor) {
    if (_anchorMin == anchor) return;
    _anchorMin = anchor;
    MarkLayoutDirty();
}

void RectTransform::SetAnchorMax(Vec2 anchor) {
    if (_anchorMax == anchor) return;
    _anchorMax = anchor;
    MarkLayoutDirty();
}

void RectTransform::SetAnchors(Vec2 anchorMin, Vec2 anchorMax) {
    SetAnchorMin(anchorMin);
    SetAnchorMax(anchorMax);
}

void RectTransform::SetPivot(Vec2 pivot) {
    if (_pivot == pivot) return;
    _pivot = pivot;
    MarkLayoutDirty();
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    if (_anchoredPosition == position) return;
    _anchoredPosition = position;
    MarkLayoutDirty();
}

void RectTransform::SetSizeDelta(Vec2 size) {
    if (_sizeDelta == size) return;
    _sizeDelta = size;
    MarkLayoutDirty();
}

void RectTransform::Stretch() {
    SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // With the anchors on the parent's corners, any offset or extra size left over would move or
    // grow the element past them.
    SetAnchoredPosition({});
    SetSizeDelta({});
}

std::array<Vec2, 4> RectTransform::CanvasCorners() const {
    const Rect r = _rect;
    return {Apply(_localToCanvas, {r.x, r.y}), Apply(_localToCanvas, {r.x + r.width, r.y}),
            Apply(_localToCanvas, {r.x + r.width, r.y + r.height}),
            Apply(_localToCanvas, {r.x, r.y + r.height})};
}

bool RectTransform::ContainsCanvasPoint(Vec2 canvasPoint) const {
    // Only the plane matters: invert the 2 x 2 part and the translation.
    const Mat4& m = _localToCanvas;
    const float a = m.At(0, 0), b = m.At(0, 1), c = m.At(1, 0), d = m.At(1, 1);
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false; // scaled to nothing: no area to hit
    const float x = canvasPoint.x - m.At(0, 3);
    const float y = canvasPoint.y - m.At(1, 3);
    // Undoes the translation first, then the 2 x 2 part. At scale 2 and translation x 10, canvas x
    // 30 becomes 20, and 2 * 20 / 4 gives local x 10.
    const float lx = (d * x - b * y) / det;
    const float ly = (-c * x + a * y) / det;
    return lx >= _rect.x && lx <= _rect.x + _rect.width && ly >= _rect.y && ly <= _rect.y + _rect.height;
}

Canvas* RectTransform::GetCanvas() const {
    for (const Transform* node = &transform(); node != nullptr; node = node->Parent()) {
        if (auto* canvas = node->gameObject().GetComponent<Canvas>()) return canvas;
    }
    return nullptr;
}

void RectTransform::MarkLayoutDirty() {
    _dirty = true;
}

} // namespace engine
