#pragma once
// A backend that draws nothing and records what it was asked to draw, so tests can check draw order,
// matrices, colours and materials without a graphics device. ReadPixels answers an image of the game
// area filled with the last clear colour: headless captures work, but show no sprites.

#include "engine/render/DrawCommand.h"
#include "engine/render/IRenderBackend.h"

#include <vector>

namespace engine {

class Renderer;

struct RecordedDraw {
    DrawCommand command; // its pointers observe objects that may be gone after the frame
    Mat4 viewProjection;
    int pass = 0;     // which Draw call of the frame (one per camera, then overlays)
    PixelRect hidden; // what SetHidden left out when it was drawn
};

struct RecordedFrame {
    std::vector<Color> clears;
    std::vector<PixelRect> clearsHidden; // SetHidden's rectangle at each clear
    std::vector<RecordedDraw> draws;
    bool finished = false; // EndFrame was called
};

class NullRenderBackend : public IRenderBackend {
public:
    explicit NullRenderBackend(ScreenSize gameArea = kDesignScreenSize) : _gameArea(gameArea) {}

    void BeginFrame() override;
    void Clear(Color color) override;
    void Draw(std::span<const DrawCommand> commands, const Mat4& viewProjection) override;
    void EndFrame() override;
    void SetHidden(PixelRect rect) override { _hidden = rect; }

    ScreenSize GameAreaSize() const override { return _gameArea; }
    std::optional<Image> ReadPixels() override;
    const RenderStats& Stats() const override { return _stats; }

    // The frame being recorded, or the last one if none is open.
    const RecordedFrame& LastFrame() const { return _frame; }
    // The renderers of the last frame's draws, in drawing order.
    std::vector<const Renderer*> DrawnRenderers() const;
    int FramesBegun() const { return _framesBegun; }

private:
    ScreenSize _gameArea;
    RecordedFrame _frame;
    RenderStats _stats;
    Color _lastClear = Color::Black();
    PixelRect _hidden;
    int _passes = 0;
    int _framesBegun = 0;
};

} // namespace engine
