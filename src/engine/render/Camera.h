#pragma once
// An orthographic camera: shows 2 x OrthographicSize world units vertically and Aspect() times that
// horizontally, centred on its transform's position and turned with its rotation, looking along +z.
// Things are drawn when they lie between the near and far planes in front of it, so a 2D camera
// usually sits at z = -10 looking at objects at z = 0.
//
// Coordinates: screen points are pixels of the screen the camera draws to (PixelSize(): the game
// area, the whole window; origin bottom-left, y up); viewport points run 0..1 across the view; in both, z is
// the distance in front of the camera in world units. Cameras draw in Depth order (lower first), each
// clearing first unless told not to.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ScreenSize.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class Scene;

enum class CameraClearFlags {
    SolidColor, // fill the game area with the background colour first
    Nothing,    // draw over what earlier cameras drew
};

class Camera : public Component {
public:
    static constexpr float kDefaultOrthographicSize = 5.0f;
    static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;

    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float halfHeight) { _orthographicSize = halfHeight; }
    // Width over height of the view; the screen's (PixelSize()) unless set.
    float Aspect() const;
    void SetAspect(float aspect) { _aspect = aspect; }
    void ResetAspect() { _aspect.reset(); }

    Color BackgroundColor() const { return _background; }
    void SetBackgroundColor(Color color) { _background = color; }
    CameraClearFlags ClearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }

    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    // Bit n set: objects on layer n are drawn by this camera.
    std::uint32_t CullingMask() const { return _cullingMask; }
    void SetCullingMask(std::uint32_t mask) { _cullingMask = mask; }
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (_cullingMask >> layer) & 1u; }

    float NearClipPlane() const { return _near; }
    void SetNearClipPlane(float distance) { _near = distance; }
    float FarClipPlane() const { return _far; }
    void SetFarClipPlane(float distance) { _far = distance; }

    // A camera flagged main wins Main() over unflagged ones.
    bool IsMain() const { return _isMain; }
    void SetMain(bool isMain) { _isMain = isMain; }

    // The screen the camera draws to, in pixels. The scene renderer and the runtime keep it at the
    // game area's size (so it follows the window); until one does, it is the reference screen
    // (kDesignScreenSize). An empty size (a minimised window) is ignored: the last one stays.
    ScreenSize PixelSize() const { return _pixelSize; }
    void SetPixelSize(ScreenSize size);
    int PixelWidth() const { return _pixelSize.width; }
    int PixelHeight() const { return _pixelSize.height; }

    Mat4 WorldToCameraMatrix() const;
    Mat4 CameraToWorldMatrix() const;
    Mat4 ProjectionMatrix() const;
    // World to clip space, as the backend wants it.
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
    Vec3 ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

    // The first enabled camera on an active object flagged main, else the first enabled one at all,
    // in creation order; nullptr when there is none.
    static Camera* Main(const Scene& scene);
    // Enabled cameras on active objects in drawing order: by depth, then creation order.
    static std::vector<Camera*> AllCameras(const Scene& scene);

private:
    float _orthographicSize = kDefaultOrthographicSize;
    std::optional<float> _aspect;
    ScreenSize _pixelSize = kDesignScreenSize;
    Color _background = Color::Black();
    CameraClearFlags _clearFlags = CameraClearFlags::SolidColor;
    float _depth = 0.0f;
    std::uint32_t _cullingMask = kEverything;
    float _near = 0.3f;
    float _far = 1000.0f;
    bool _isMain = false;
};

} // namespace engine
