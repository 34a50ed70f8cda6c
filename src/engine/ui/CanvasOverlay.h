#pragma once
// Draws the scene's canvases over the world, after every camera, as a SceneRenderer overlay: each
// active canvas in sortingOrder, with an orthographic projection over the game area in screen pixels.
//
// Rules callers rely on:
// - Each frame every canvas is given the backend's game area as its screen size, lays out what
//   changed, and is drawn as a few meshes: graphics with the same texture and material make one batch,
//   one draw call, when nothing of another texture lies between them on screen (a graphic moves past
//   those it does not overlap; one that overlaps an earlier one of another texture stays above it). The
//   vertices are rebuilt only when something under the canvas changed (see Graphic.h) or the canvas's scale
//   did (a text rasterises its glyphs at the pixel size it is shown at); otherwise last frame's meshes are
//   drawn again.
// - A graphic whose colour is fully transparent adds no triangles (it is still hit by the pointer).
// - Layout and rebuilding happen when the frame is prepared, before the world is drawn. The largest
//   opaque cover of the topmost canvas that has one (a popup's panel, see UiMeshBuilder::Covers) is
//   answered as hidden to the renderer, so the world and whatever the canvases draw below it are not
//   drawn there; the hiding ends right before the batch that draws the cover.
// - Made with a SceneRenderer, it registers itself there and leaves it when destroyed.

#include "engine/core/Math.h"
#include "engine/render/DrawCommand.h"
#include "engine/render/RenderOverlay.h"
#include "engine/ui/UiMeshBuilder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace engine {

class Canvas;
class Graphic;
class Material;
class Mesh;
class Texture2D;
class SceneRenderer;

class CanvasOverlay : public RenderOverlay {
public:
    CanvasOverlay() = default;
    explicit CanvasOverlay(SceneRenderer& renderer);
    ~CanvasOverlay() override;
    CanvasOverlay(const CanvasOverlay&) = delete;
    CanvasOverlay& operator=(const CanvasOverlay&) = delete;

    PixelRect PrepareOverlay(Scene& scene, IRenderBackend& backend) override;
    void DrawOverlay(Scene& scene, IRenderBackend& backend) override;

    // How many times any canvas's vertices were rebuilt, since the overlay was made.
    std::int64_t Rebuilds() const { return _rebuilds; }

private:
    // What a graphic looked like at the last rebuild; any difference rebuilds its canvas.
    struct GraphicState {
        const Graphic* graphic = nullptr;
        Mat4 localToCanvas;
        float width = 0.0f;
        float height = 0.0f;
        Color color;
        const void* texture = nullptr;
        const void* material = nullptr;
        bool operator==(const GraphicState& other) const;
    };
    // One draw: a mesh in canvas space with the texture and material of its run of graphics.
    struct Batch {
        std::shared_ptr<Mesh> mesh;
        const Texture2D* texture = nullptr;
        const Material* material = nullptr;
    };
    struct CanvasMeshes {
        std::vector<GraphicState> states;
        std::vector<Batch> batches;
        std::size_t used = 0; // batches drawn; the rest keep their meshes for a later rebuild
        float scale = 0.0f;   // the canvas's scale at the last rebuild
        std::uint64_t lastFrame = 0;
        // The largest opaque cover (canvas units) and the batch that draws it; empty: none.
        UiCover cover;
        std::size_t coverBatch = 0;
    };

    void TakeStates(const Canvas& canvas);
    void Rebuild(const Canvas& canvas, CanvasMeshes& meshes);
    // Fills _order with the runs to draw, in drawing order.
    void OrderRuns(std::span<const UiBatch> runs);
    void Draw(const Canvas& canvas, const CanvasMeshes& meshes, IRenderBackend& backend);
    // The cover in whole pixels of the screen inside it; empty when there is none.
    static PixelRect CoverPixels(const Canvas& canvas, const CanvasMeshes& meshes);

    SceneRenderer* _renderer = nullptr;
    std::unordered_map<std::int32_t, CanvasMeshes> _canvases; // by the canvas's instance id
    UiMeshBuilder _builder;
    std::vector<GraphicState> _scratch;
    std::vector<DrawCommand> _commands;
    // Where each run sits while the runs are ordered.
    struct RunPlace {
        std::size_t index = 0; // in the builder's runs
        int key = 0;           // its texture and material, numbered in order of first use
        int depth = 0;
        Vec2 min;
        Vec2 max;
    };
    std::vector<RunPlace> _runs;
    std::vector<std::size_t> _order;
    std::int64_t _rebuilds = 0;
    std::uint64_t _frame = 0;
    std::vector<Canvas*> _prepared; // this frame's canvases in drawing order, until they are drawn
    bool _isPrepared = false;
};

} // namespace engine
