#pragma once
// Where an interface element sits inside its parent's rectangle, in canvas units: anchors (0..1 of the
// parent's rectangle) that its corners follow, a pivot (0..1 of its own rectangle), the pivot's offset
// from the anchors and the size beyond what the anchors span. With both anchors at one point,
// sizeDelta is the size; with anchors apart, the element stretches with its parent and sizeDelta adds
// to that span.
//
// Rules callers rely on:
// - The setters only mark the element dirty; its canvas recomputes the rectangle in its layout pass,
//   and only for elements that are dirty or whose parent's rectangle changed (or whose parent is a new
//   one). Between passes Rect() answers the last computed rectangle.
// - The layout writes the object's Transform local position (x, y: the pivot in the parent's rectangle
//   space; z is kept). Its local rotation and scale are left alone and still apply, about the pivot:
//   a button that scales on press grows about its pivot.
// - A RectTransform on the Canvas's own object is the canvas's root: its rectangle is the canvas's safe
//   area, and its anchors, offsets and size are ignored.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

#include <array>
#include <cstdint>

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vec2 anchor);
    Vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vec2 anchor);
    // Both anchors at once.
    void SetAnchors(Vec2 anchorMin, Vec2 anchorMax);
    Vec2 Pivot() const { return _pivot; }
    void SetPivot(Vec2 pivot);
    Vec2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vec2 position);
    Vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vec2 size);
    // Anchors and offsets that make the element fill its parent exactly.
    void Stretch();

    // The rectangle in the element's own space: its pivot at the origin, canvas units.
    Rect GetRect() const { return _rect; }
    Vec2 Size() const { return {_rect.width, _rect.height}; }
    // The corners in canvas space (canvas units, origin at the screen's bottom-left), counter-clockwise
    // from the bottom-left, with every rotation and scale on the way applied.
    std::array<Vec2, 4> CanvasCorners() const;
    // Local (own rectangle space) to canvas space and back, as of the last layout pass.
    const Mat4& LocalToCanvas() const { return _localToCanvas; }
    Mat4 CanvasToLocal() const { return _localToCanvas.Inverse(); }
    // Whether a canvas point falls inside the rectangle (edges included).
    bool ContainsCanvasPoint(Vec2 canvasPoint) const;

    // The canvas this element belongs to: the nearest Canvas on it or above it, or nullptr.
    Canvas* GetCanvas() const;

    // Marks this element for the next layout pass (the setters do this).
    void MarkLayoutDirty();
    bool IsLayoutDirty() const { return _dirty; }

private:
    friend class Canvas;

    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _anchoredPosition{};
    Vec2 _sizeDelta{100.0f, 100.0f};

    // Layout state, written by the canvas.
    Rect _rect;
    Mat4 _localToCanvas;
    bool _dirty = true;
    std::uint64_t _version = 0;          // bumped whenever _rect changes
    const void* _layoutParent = nullptr; // the parent element, or the canvas for a top element
    std::uint64_t _parentVersion = 0;    // the parent's _version this rectangle was computed from
};

} // namespace engine
