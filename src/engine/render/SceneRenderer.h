#pragma once
// Draws a scene once per frame as its FrameHooks::Render: for each enabled camera in depth order,
// clears (unless the camera says not to) and draws the enabled renderers on active objects whose
// layer the camera sees, sorted by sorting layer, order in layer and creation order; then the
// overlays. The overlays are prepared before the cameras draw; the rectangle the topmost one says
// it covers opaquely is hidden from the backend until that overlay draws its cover. Without any camera the
// game area is cleared black and a warning is logged once. Each camera it draws is first given the backend's
// game area as its screen (Camera::PixelSize), so every camera's aspect and screen points follow the window.

#include "engine/core/Scene.h"
#include "engine/render/DrawCommand.h"

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class IRenderBackend;
class RenderOverlay;

class SceneRenderer : public FrameHooks {
public:
    explicit SceneRenderer(IRenderBackend& backend) : _backend(backend) {}

    void Render(Scene& scene) override;

    // Overlays draw after the cameras, in the order added; each must outlive its registration.
    void AddOverlay(RenderOverlay& overlay);
    void RemoveOverlay(RenderOverlay& overlay);

    IRenderBackend& Backend() const { return _backend; }
    // Gives every enabled camera of the scene the game area as its screen; for hosts that need the
    // cameras right before the frame draws (input is mapped, and views fitted, before it does).
    void FitCameras(const Scene& scene) const;

    // The sorted draw list of the last frame, before per-camera culling; for diagnostics and tests.
    const std::vector<DrawCommand>& LastDrawList() const { return _commands; }

private:
    void CollectCommands(const Scene& scene);
    void DrawCamera(const Camera& camera);

    struct SortKey {
        int layer;
        int order;
        std::int32_t creation;
        std::uint32_t index; // into _unsorted
    };

    IRenderBackend& _backend;
    std::vector<RenderOverlay*> _overlays;
    // Kept between frames to reuse their memory.
    std::vector<DrawCommand> _unsorted;
    std::vector<SortKey> _keys;
    std::vector<DrawCommand> _commands;       // in drawing order
    std::vector<DrawCommand> _cameraCommands; // the same, culled for one camera
    bool _warnedNoCamera = false;
};

} // namespace engine
