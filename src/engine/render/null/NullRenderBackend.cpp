/*
 * Keeps one frame's record in memory: clears and draws are appended in call order, and BeginFrame
 * wipes them, so read a frame before the next one begins.
 */
#include "engine/render/null/NullRenderBackend.h"

namespace engine {

void NullRenderBackend::BeginFrame() {
    _frame.clears.clear();
    _frame.clearsHidden.clear();
    _frame.draws.clear();
    // A rectangle given to SetHidden lasts only until here; set it again in each frame that needs
    // it.
    _hidden = {};
    _frame.finished = false;
    _stats = {};
    _passes = 0;
    ++_framesBegun;
}

void NullRenderBackend::Clear(Color color) {
    _frame.clears.push_back(color);
    _frame.clearsHidden.push_back(_hidden);
    _lastClear = color;
    ++_stats.clears;
}

void NullRenderBackend::Draw(std::span<const DrawCommand> commands, const Mat4& viewProjection) {
    for (const DrawCommand& command : commands)
        _frame.draws.push_back({command, viewProjection, _passes, _hidden});
    // An empty command list still uses up a pass number, so a draw with pass 1 came from the
    // second call.
    ++_passes;
    _stats.commands += static_cast<int>(commands.size());
}

void NullRenderBackend::EndFrame() {
    _frame.finished = true;
}

std::optional<Image> NullRenderBackend::ReadPixels() {
    // BeginFrame leaves _lastClear alone, so a frame without a Clear reads back the previous
    // colour, black at first.
    return Image(_gameArea.width, _gameArea.height, ToColor32(_lastClear));
}

std::vector<const Renderer*> NullRenderBackend::DrawnRenderers() const {
    std::vector<const Renderer*> renderers;
    renderers.reserve(_frame.draws.size());
    for (const RecordedDraw& draw : _frame.draws)
        renderers.push_back(draw.command.renderer);
    return renderers;
}

} // namespace engine
