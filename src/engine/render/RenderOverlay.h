#pragma once
// Something drawn over the world after every camera, in the same frame: the interface canvases.
// Registered with a SceneRenderer; draws through the backend it is given. Each frame the renderer
// first prepares every overlay, then draws the cameras, then draws the overlays in turn.

#include "engine/render/Rect.h"

namespace engine {

class IRenderBackend;
class Scene;

class RenderOverlay {
public:
    virtual ~RenderOverlay() = default;
    // Gets this frame's drawing ready before anything is drawn, and answers a rectangle of the game
    // area (pixels, origin bottom-left) that it will cover with opaque colour, or an empty one. What
    // is drawn before it, the world included, may then leave those pixels out: DrawOverlay must call
    // backend.SetHidden({}) before its first draw that is not fully hidden there, at the latest
    // before the draw that covers the rectangle.
    virtual PixelRect PrepareOverlay(Scene& /*scene*/, IRenderBackend& /*backend*/) { return {}; }
    virtual void DrawOverlay(Scene& scene, IRenderBackend& backend) = 0;
};

} // namespace engine
