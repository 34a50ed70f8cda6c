#pragma once
// Something drawn over the world after every camera, in the same frame: the interface canvases.
// Registered with a SceneRenderer; draws through the backend it is given.

namespace engine {

class IRenderBackend;
class Scene;

class RenderOverlay {
public:
    virtual ~RenderOverlay() = default;
    virtual void DrawOverlay(Scene& scene, IRenderBackend& backend) = 0;
};

} // namespace engine
