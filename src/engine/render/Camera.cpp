/*
 * Builds an orthographic camera's matrices, converts points between world, viewport and screen,
 * and picks the cameras of a scene. World and screen points meet in viewport space, and z passes
 * through the viewport and screen steps unchanged as the distance in front, so a point can be
 * converted back.
 */
#include "engine/render/Camera.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

float Camera::Aspect() const {
    // A set aspect wins over the pixel size. Otherwise both sizes become floats first, as integer
    // division would turn 16/9 into 1.
    if (_aspect) return *_aspect;
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

void Camera::SetPixelSize(ScreenSize size) {
    if (size.width <= 0 || size.height <= 0) return;
    _pixelSize = size;
}

Mat4 Camera::CameraToWorldMatrix() const {
    // Scale is left out: it would change what one world unit is on screen.
    return Mat4::TRS(transform().Position(), transform().Rotation(), Vec3::One());
}

// Derived from the unscaled matrix, so the transform's scale doesn't affect the view either.
Mat4 Camera::WorldToCameraMatrix() const {
    return CameraToWorldMatrix().Inverse();
}

Mat4 Camera::ProjectionMatrix() const {
    const float halfHeight = _orthographicSize;
    const float halfWidth = _orthographicSize * Aspect();
    // The camera looks along +z, so distances in front are positive z in camera space and map
    // near..far to -1..1.
    Mat4 p;
    p.At(0, 0) = 1.0f / halfWidth;
    p.At(1, 1) = 1.0f / halfHeight;
    // With near 1 and far 3 the scale is 1 and the offset -2, so z = 1 gives -1 and z = 3 gives 1.
    // Near and far must differ, or this divides by zero.
    p.At(2, 2) = 2.0f / (_far - _near);
    p.At(2, 3) = -(_far + _near) / (_far - _near);
    return p;
}

// With size 5 and aspect 2 the half width is 10, so local x of -10, 0 and 10 gives 0, 0.5 and 1.
// Points outside the view are not clamped.
Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec3 local = WorldToCameraMatrix().MultiplyPoint(world);
    const float halfHeight = _orthographicSize;
    const float halfWidth = _orthographicSize * Aspect();
    return {(local.x / halfWidth + 1.0f) * 0.5f, (local.y / halfHeight + 1.0f) * 0.5f, local.z};
}

// Undoes WorldToViewportPoint step by step, so the two must change together.
Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const float halfHeight = _orthographicSize;
    const float halfWidth = _orthographicSize * Aspect();
    const Vec3 local{(viewport.x * 2.0f - 1.0f) * halfWidth, (viewport.y * 2.0f - 1.0f) * halfHeight,
                     viewport.z};
    return CameraToWorldMatrix().MultiplyPoint(local);
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
    return {screen.x / static_cast<float>(PixelWidth()), screen.y / static_cast<float>(PixelHeight()),
            screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
    return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()),
            viewport.z};
}

Camera* Camera::Main(const Scene& scene) {
    Camera* first = nullptr;
    Camera* flagged = nullptr;
    // One pass keeps the first match of each kind, so a flagged camera met late still beats an
    // unflagged one met early.
    scene.ForEachComponent<Camera>([&](Camera& camera) {
        if (!camera.Enabled()) return;
        if (!first) first = &camera;
        if (!flagged && camera.IsMain()) flagged = &camera;
    });
    return flagged ? flagged : first;
}

std::vector<Camera*> Camera::AllCameras(const Scene& scene) {
    std::vector<Camera*> cameras;
    scene.ForEachComponent<Camera>([&](Camera& camera) {
        if (camera.Enabled()) cameras.push_back(&camera);
    });
    // The sort must be stable to keep visiting order among cameras of equal depth.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    return cameras;
}

} // namespace engine
