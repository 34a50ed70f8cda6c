#pragma once
// The root of an interface: scales a layout made for the reference resolution (1080 x 1920 canvas
// units) to the screen it draws to, keeps its elements inside the safe area, and orders itself among
// other canvases by sortingOrder (higher draws later, on top, and is raycast first).
//
// Rules callers rely on:
// - The host gives the screen size (pixels, the backend's game area) every frame; CanvasOverlay does.
//   Until then the canvas assumes the reference resolution.
// - ScaleFactor() blends the width and height ratios logarithmically: 2^lerp(log2(w / refW),
//   log2(h / refH), matchWidthOrHeight). 0 follows the width, 1 the height.
// - The safe area is a rectangle in screen pixels, the whole screen unless set (or once cleared); the
//   root rectangle, which every element lays out in, is that area in canvas units.
// - Canvas space: canvas units, origin at the screen's bottom-left, y up; screen = canvas x scale.
// - UpdateLayout() recomputes only the elements that need it and counts them (LayoutRecalculations).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/ScreenSize.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class Graphic;
class RectTransform;

class Canvas : public Component {
public:
    static constexpr Vec2 kReferenceResolution{1080.0f, 1920.0f};

    Vec2 ReferenceResolution() const { return _reference; }
    void SetReferenceResolution(Vec2 resolution);
    // 0 matches the width, 1 the height; clamped to 0..1.
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match);
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    ScreenSize GetScreenSize() const { return _screen; }
    void SetScreenSize(ScreenSize size);
    // In screen pixels, bottom-left origin; clipped to the screen.
    Rect SafeArea() const;
    void SetSafeArea(Rect screenPixels);
    void ClearSafeArea();

    float ScaleFactor() const;
    // The whole screen in canvas units.
    Vec2 CanvasSize() const;
    // The safe area in canvas units: the root rectangle elements lay out in.
    Rect RootRect() const;
    Vec2 ScreenToCanvasPoint(Vec2 screen) const;
    Vec2 CanvasToScreenPoint(Vec2 canvas) const;

    // Recomputes the rectangles that changed and every element's canvas matrix, and lists the graphics
    // to draw in drawing order (hierarchy order, depth first; inactive objects and disabled graphics
    // are left out).
    void UpdateLayout();
    // The graphics of the last UpdateLayout, in drawing order.
    const std::vector<Graphic*>& Graphics() const { return _graphics; }
    // How many element rectangles have been computed since the canvas was made.
    std::int64_t LayoutRecalculations() const { return _recalculations; }

    // All canvases on active objects with the component enabled, by sortingOrder then creation order.
    static std::vector<Canvas*> ActiveCanvases(const Scene& scene);

private:
    // The rectangle an element lays out in, and what identifies it and its changes.
    struct LayoutParent {
        Rect rect;
        std::uint64_t version = 0;
        const void* identity = nullptr;
    };

    void CollectGraphics(const GameObject& object);
    void LayoutNode(Transform& node, const Mat4& parentToCanvas, const LayoutParent& parent);
    void Recalculate(RectTransform& element, const LayoutParent& parent);

    Vec2 _reference = kReferenceResolution;
    float _match = 0.0f;
    int _sortingOrder = 0;
    ScreenSize _screen{static_cast<int>(kReferenceResolution.x), static_cast<int>(kReferenceResolution.y)};
    std::optional<Rect> _safeArea;
    Rect _rootRect{0.0f, 0.0f, -1.0f, -1.0f}; // in the root's own space; none before the first pass
    std::uint64_t _rootVersion = 0;
    std::vector<Graphic*> _graphics;
    std::int64_t _recalculations = 0;
};

} // namespace engine
