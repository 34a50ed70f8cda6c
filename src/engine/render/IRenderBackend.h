#pragma once
// What draws a frame: the GLES backend on a window, or the null backend that only records. The scene
// renderer calls, once per frame and in this order:
//   BeginFrame()                 the target is the game area: the whole window
//   SetHidden(rect)              optional, at any point: see below
//   Clear(colour) / Draw(...)    any number, per camera; commands arrive already sorted
//   EndFrame()                   everything queued is drawn
// ReadPixels() may be called after EndFrame (and before the host swaps) to see the frame as drawn.
// GPU copies of textures, meshes and shaders are made lazily by the backend and freed with the asset.

#include "engine/core/Math.h"
#include "engine/image/Image.h"
#include "engine/render/Rect.h"
#include "engine/render/ScreenSize.h"

#include <optional>
#include <span>

namespace engine {

struct DrawCommand;

// Counts for the current (or last finished) frame; reset by BeginFrame.
struct RenderStats {
    int commands = 0;       // draw commands received
    int drawCalls = 0;      // device draw calls issued (sprites that batch share one)
    int textureUploads = 0; // textures whose texels were sent to the device
    int meshUploads = 0;    // meshes whose vertices were sent to the device
    int skipped = 0;        // commands that could not be drawn (bad mesh, missing shader)
    int clears = 0;         // fills of the game area made (a backend may skip one nothing would show)
    int spritePolygons = 0; // sprites drawn as their polygon rather than their quad
};

class IRenderBackend {
public:
    virtual ~IRenderBackend() = default;

    virtual void BeginFrame() = 0;
    // Fills the game area.
    virtual void Clear(Color color) = 0;
    // Draws in the given order with one world-to-clip matrix.
    virtual void Draw(std::span<const DrawCommand> commands, const Mat4& viewProjection) = 0;
    virtual void EndFrame() = 0;
    // Until the next call (or the frame's end), clears and draws may leave out the pixels of `rect`
    // (game-area pixels, origin bottom-left): something drawn later in the frame covers every one of
    // them with opaque colour, so nothing drawn there before it would show. An empty rect draws all
    // again. Backends that cannot leave pixels out ignore it; the frame looks the same either way.
    virtual void SetHidden(PixelRect /*rect*/) {}
    // The clock shaders read as "_Time" (game seconds) unless a block or material sets it; the
    // scene renderer sets it before each frame. Backends without shaders ignore it.
    virtual void SetShaderTime(float /*seconds*/) {}

    // The game area in device pixels: the whole window (or offscreen target). Screen points are
    // pixels of it, origin bottom-left.
    virtual ScreenSize GameAreaSize() const = 0;
    // The game area as drawn, bottom row first, straight alpha; logs and returns nothing on failure.
    virtual std::optional<Image> ReadPixels() = 0;

    virtual const RenderStats& Stats() const = 0;
};

} // namespace engine
