/*
 * Turns polled pointer state into press, release and click callbacks for a rectangle placed by an
 * object's transform. Update() drives it: TriggerMouseDown() stores where the press began in the
 * viewport, and later frames compare the pointer with that point until a release or a drag ends
 * the press. Hit tests use local coordinates, while the camera search and the drag distance use
 * viewport coordinates. The cached camera is mutable so that const queries can refresh it.
 */
#include "ui/RectTouchHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenSize.h"

#include <algorithm>
#include <cmath>

namespace decant {
namespace {

// How far a held pointer may wander, in viewport units, before the press no longer counts as a tap.
constexpr float kDragTolerance = 0.01f;

engine::Vec2 Abs(engine::Vec2 v) {
    return {std::fabs(v.x), std::fabs(v.y)};
}

engine::Vec3 ScreenPoint(const engine::Input& input) {
    const engine::Vec2 screen = input.PointerScreenPosition();
    return {screen.x, screen.y, 0.0f};
}

} // namespace

// Only the scale is applied, not the rotation: an offset of (2, 1) at local scale (3, 0.5) gives
// (6, 0.5).
engine::Vec2 RectTouchHelper::Offset() const {
    const engine::Vec3 scale = transform().LocalScale();
    return {offset.x * scale.x, offset.y * scale.y};
}

engine::Vec2 RectTouchHelper::Size() const {
    const engine::Vec3 scale = transform().LocalScale();
    return {size.x * scale.x, size.y * scale.y};
}

engine::Vec2 RectTouchHelper::Center() const {
    const engine::Vec3 position = transform().Position();
    return engine::Vec2{position.x, position.y} + Offset();
}

// The absolute size keeps Min() below Max() on a mirrored object: a scaled size of (-4, 2) around
// (1, 1) gives the corners (-1, 0) and (3, 2).
engine::Vec2 RectTouchHelper::Min() const {
    return Center() - Abs(Size()) * 0.5f;
}

engine::Vec2 RectTouchHelper::Max() const {
    return Center() + Abs(Size()) * 0.5f;
}

bool RectTouchHelper::IsMouseInRect() const {
    // MouseWorldPosition() gives (0, 0) without input or camera, and that point could fall inside
    // the rectangle, so both cases are turned away first.
    if (input == nullptr || CurrentCamera() == nullptr) return false;
    const engine::Vec2 p = MouseLocalPosition();
    const engine::Vec2 half = Abs(Size()) * 0.5f;
    const engine::Vec2 centre = Offset();
    return std::fabs(p.x - centre.x) < half.x && std::fabs(p.y - centre.y) < half.y;
}

bool RectTouchHelper::IsMouseOverUi() const {
    // Calling an empty std::function throws, so an unset raycast is answered here.
    if (!interfaceRaycast || input == nullptr) return false;
    return interfaceRaycast(input->PointerScreenPosition());
}

engine::Camera* RectTouchHelper::CurrentCamera() const {
    // Only a cached camera that stopped drawing costs a search; one that still draws is kept.
    if (engine::Camera* cached = _currentCamera.Get(); cached != nullptr && cached->IsActiveAndEnabled())
        return cached;
    // FindCamera() writes the cache only on success, so it is cleared first to keep a failed
    // search from leaving the old camera in place.
    _currentCamera.Reset();
    return FindCamera();
}

engine::Camera* RectTouchHelper::FindCamera() const {
    const engine::Vec2 min = Min();
    const engine::Vec2 max = Max();
    const int layer = gameObject().Layer();
    for (engine::Camera* camera : engine::Camera::AllCameras(scene())) {
        if (!camera->SeesLayer(layer)) continue;
        // The corners are projected at z = 0, whatever the object's own depth.
        const engine::Vec3 a = camera->WorldToViewportPoint({min.x, min.y, 0.0f});
        const engine::Vec3 b = camera->WorldToViewportPoint({max.x, max.y, 0.0f});
        // A turned camera may swap the corners; order them so the overlap test stays honest.
        const engine::Vec2 viewportMin{std::min(a.x, b.x), std::min(a.y, b.y)};
        const engine::Vec2 viewportMax{std::max(a.x, b.x), std::max(a.y, b.y)};
        if (!IsVisibleRect(viewportMin, viewportMax)) continue;
        _currentCamera = camera;
        return camera;
    }
    return nullptr;
}

bool RectTouchHelper::IsCameraRendering() const {
    return CurrentCamera() != nullptr;
}

bool RectTouchHelper::IsVisibleRect(engine::Vec2 viewportMin, engine::Vec2 viewportMax) {
    // Touching an edge counts as visible. A rectangle from x = -0.5 to 0.1 passes because 0.1 is
    // not below 0, while one from 1.2 to 1.5 fails because 1.2 is above 1.
    return !(viewportMax.x < 0.0f || viewportMin.x > 1.0f || viewportMin.y > 1.0f || viewportMax.y < 0.0f);
}

engine::Vec2 RectTouchHelper::MouseWorldPosition() const {
    const engine::Camera* camera = CurrentCamera();
    if (input == nullptr || camera == nullptr) return {};
    const engine::Vec3 world = camera->ScreenToWorldPoint(ScreenPoint(*input));
    return {world.x, world.y};
}

engine::Vec2 RectTouchHelper::MouseLocalPosition() const {
    const engine::Vec2 world = MouseWorldPosition();
    const engine::Vec3 local = transform().InverseTransformPoint({world.x, world.y, 0.0f});
    return {local.x, local.y};
}

engine::Vec2 RectTouchHelper::MouseViewPort() const {
    if (input == nullptr) return {};
    const engine::Vec3 screen = ScreenPoint(*input);
    if (const engine::Camera* camera = CurrentCamera()) {
        const engine::Vec3 viewport = camera->ScreenToViewportPoint(screen);
        return {viewport.x, viewport.y};
    }
    return {screen.x / static_cast<float>(engine::kDesignScreenSize.width),
            screen.y / static_cast<float>(engine::kDesignScreenSize.height)};
}

void RectTouchHelper::TriggerMouseDown() {
    _pressingViewport = MouseViewPort();
    _pressing = true;
    onMouseDown.Invoke();
}

void RectTouchHelper::TriggerMouseUp() {
    onMouseUp.Invoke();
}

void RectTouchHelper::TriggerMouseClick() {
    onMouseClick.Invoke();
}

void RectTouchHelper::OnEnable() {
    // The press is forgotten here and not at disable, so IsPressing() can stay true while the
    // component is disabled.
    _currentCamera.Reset();
    _pressing = false;
}

void RectTouchHelper::Update() {
    if (input == nullptr) return;
    // The pointer test comes first, so the interface raycast and the hit test run only on a frame
    // in which the pointer goes down.
    if (input->PointerDownThisFrame() && !IsMouseOverUi() && IsCameraRendering() && IsMouseInRect())
        TriggerMouseDown();
    if (!_pressing) return;
    // Release is tested before the drag distance, so a pointer that jumps 0.05 in its last frame
    // but is still inside gets its click.
    if (input->PointerUpThisFrame()) {
        onMouseUp.Invoke();
        if (IsMouseInRect()) onMouseClick.Invoke();
        _pressing = false;
        return;
    }
    // The distance is a straight line: a move from (0.5, 0.5) to (0.509, 0.509) is under the
    // tolerance on each axis but about 0.0127 long, so it ends the press.
    if ((MouseViewPort() - _pressingViewport).Length() > kDragTolerance) {
        // Cleared before the callback, unlike on release, so onMouseUp listeners see IsPressing()
        // false after a drag and true after a release.
        _pressing = false;
        onMouseUp.Invoke();
    }
}

} // namespace decant
