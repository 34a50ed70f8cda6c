/*
 * Lays out a tree of rectangles in canvas units and gathers the enabled graphics, parents before
 * children. The screen size, reference resolution and safe area give the scale and the root
 * rectangle, from which UpdateLayout walks down. A rectangle is worked out again only when it is
 * dirty, has another layout parent or its parent's version has changed. The setters just store
 * their values, so rectangles and matrices follow at the next UpdateLayout.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Mat4 Translation(Vec2 p) {
    Mat4 m;
    m.At(0, 3) = p.x;
    m.At(1, 3) = p.y;
    return m;
}

} // namespace

void Canvas::SetReferenceResolution(Vec2 resolution) {
    // Sizes of zero or less are refused because ScaleFactor divides by them and takes a logarithm.
    if (resolution.x <= 0.0f || resolution.y <= 0.0f || resolution == _reference) return;
    _reference = resolution;
}

void Canvas::SetMatchWidthOrHeight(float match) {
    match = std::clamp(match, 0.0f, 1.0f);
    if (match == _match) return;
    _match = match;
}

void Canvas::SetScreenSize(ScreenSize size) {
    if (size == _screen) return;
    _screen = size;
}

Rect Canvas::SafeArea() const {
    const Rect screen{0.0f, 0.0f, static_cast<float>(_screen.width), static_cast<float>(_screen.height)};
    if (!_safeArea) return screen;
    const float left = std::clamp(_safeArea->x, 0.0f, screen.width);
    const float bottom = std::clamp(_safeArea->y, 0.0f, screen.height);
    // Clamped from the left edge up, so the width cannot be negative. On a screen 100 wide, x =
    // -10 with width 50 gives edges 0 and 40; an area wholly outside shrinks to nothing.
    const float right = std::clamp(_safeArea->x + _safeArea->width, left, screen.width);
    const float top = std::clamp(_safeArea->y + _safeArea->height, bottom, screen.height);
    return {left, bottom, right - left, top - bottom};
}

void Canvas::SetSafeArea(Rect screenPixels) {
    if (_safeArea == screenPixels) return;
    _safeArea = screenPixels;
}

void Canvas::ClearSafeArea() {
    if (!_safeArea) return;
    _safeArea.reset();
}

float Canvas::ScaleFactor() const {
    // A screen of no size would give log2(0); such a canvas shows nothing, so any positive scale will do.
    if (_screen.width <= 0 || _screen.height <= 0) return 1.0f;
    // Blending logarithms treats doubling and halving alike. With ratios of 4 and 1 and a match of
    // 0.5, the logs 2 and 0 blend to 1, a scale of 2, where a plain average would give 2.5.
    const float logWidth = std::log2(static_cast<float>(_screen.width) / _reference.x);
    const float logHeight = std::log2(static_cast<float>(_screen.height) / _reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * _match);
}

Vec2 Canvas::CanvasSize() const {
    const float scale = ScaleFactor();
    return {static_cast<float>(_screen.width) / scale, static_cast<float>(_screen.height) / scale};
}

Rect Canvas::RootRect() const {
    const float scale = ScaleFactor();
    const Rect safe = SafeArea();
    return {safe.x / scale, safe.y / scale, safe.width / scale, safe.height / scale};
}

Vec2 Canvas::ScreenToCanvasPoint(Vec2 screen) const {
    return screen * (1.0f / ScaleFactor());
}

Vec2 Canvas::CanvasToScreenPoint(Vec2 canvas) const {
    return canvas * ScaleFactor();
}

void Canvas::UpdateLayout() {
    _graphics.clear();
    const Rect root = RootRect();
    auto* rootElement = GetComponent<RectTransform>();
    const Vec2 pivot = rootElement ? rootElement->Pivot() : Vec2{0.5f, 0.5f};
    // Rectangles are measured from their own pivot. A root 800 wide with its pivot in the middle
    // starts at -400, and the matrix below moves it back by 400 plus the safe area's offset.
    const Rect local{-pivot.x * root.width, -pivot.y * root.height, root.width, root.height};
    const Mat4 rootToCanvas = Translation({root.x + pivot.x * root.width, root.y + pivot.y * root.height});
    if (local != _rootRect) {
        _rootRect = local;
        // The new version makes the rectangles directly under the root recalculate in this same
        // pass.
        ++_rootVersion;
    }
    const LayoutParent parent{_rootRect, _rootVersion, this};
    if (rootElement) {
        rootElement->_rect = local;
        rootElement->_localToCanvas = rootToCanvas;
        rootElement->_version = _rootVersion;
        rootElement->_dirty = false;
    }
    CollectGraphics(gameObject());
    for (Transform* child : transform().Children())
        LayoutNode(*child, rootToCanvas, parent);
}

void Canvas::CollectGraphics(const GameObject& object) {
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
        if (graphic->Enabled()) _graphics.push_back(graphic);
    }
}

void Canvas::LayoutNode(Transform& node, const Mat4& parentToCanvas, const LayoutParent& parent) {
    GameObject& object = node.gameObject();
    // The whole subtree is skipped with its dirty flags and parent versions untouched, so changes
    // made meanwhile are noticed once it is active again.
    if (!object.ActiveInHierarchy()) return;
    // A canvas inside another lays itself out and draws on its own.
    if (object.GetComponent<Canvas>() != nullptr) return;
    // An object without a RectTransform hands its parent's rectangle on to its children, though
    // its own transform still moves them.
    LayoutParent mine = parent;
    auto* element = object.GetComponent<RectTransform>();
    if (element != nullptr) {
        if (element->_dirty || element->_layoutParent != parent.identity ||
            element->_parentVersion != parent.version) {
            Recalculate(*element, parent);
        }
        mine = {element->_rect, element->_version, element};
    }
    // Comes after Recalculate, which sets the local position. It is done on every visit, as an
    // ancestor may have moved without any rectangle changing.
    const Mat4 toCanvas =
        parentToCanvas * Mat4::TRS(node.LocalPosition(), node.LocalRotation(), node.LocalScale());
    if (element != nullptr) element->_localToCanvas = toCanvas;
    CollectGraphics(object);
    for (Transform* child : node.Children())
        LayoutNode(*child, toCanvas, mine);
}

void Canvas::Recalculate(RectTransform& element, const LayoutParent& parent) {
    const Rect& p = parent.rect;
    const Vec2 anchorMin{p.x + element._anchorMin.x * p.width, p.y + element._anchorMin.y * p.height};
    const Vec2 anchorMax{p.x + element._anchorMax.x * p.width, p.y + element._anchorMax.y * p.height};
    const Vec2 span = anchorMax - anchorMin;
    // The size delta is added to the span between the anchors. In a parent from -50 to 50, anchors
    // 0 and 1 with a delta of -20 and a middle pivot give size 80, position 0 and a rectangle from
    // -40 to 40.
    const Vec2 size = span + element._sizeDelta;
    const Vec2 pivot = element._pivot;
    const Vec2 position{anchorMin.x + span.x * pivot.x + element._anchoredPosition.x,
                        anchorMin.y + span.y * pivot.y + element._anchoredPosition.y};
    const Rect rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    Transform& t = element.transform();
    t.SetLocalPosition({position.x, position.y, t.LocalPosition().z});
    // A move alone keeps the version: children measure from this rectangle, not from its place on
    // the canvas.
    if (rect != element._rect) {
        element._rect = rect;
        ++element._version;
    }
    element._dirty = false;
    element._layoutParent = parent.identity;
    element._parentVersion = parent.version;
    ++_recalculations;
}

std::vector<Canvas*> Canvas::ActiveCanvases(const Scene& scene) {
    std::vector<Canvas*> canvases;
    scene.ForEachComponent<Canvas>([&](Canvas& canvas) {
        if (canvas.Enabled()) canvases.push_back(&canvas);
    });
    // Stable, so canvases of equal order stay in the order the scene gave them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->_sortingOrder < b->_sortingOrder; });
    return canvases;
}

} // namespace engine
