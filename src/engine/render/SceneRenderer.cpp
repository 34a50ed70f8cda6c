/*
 * Turns a scene into one frame of backend calls. Overlays are prepared first, then one sorted
 * command list is built from the scene, each camera draws its share of that list, and the overlays
 * draw last. The list is shared by all cameras of the frame, which only filter it by layer. Its
 * commands point into the renderers they came from, so they are good only while those renderers
 * live.
 */
#include "engine/render/SceneRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/IRenderBackend.h"
#include "engine/render/RenderOverlay.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

void SceneRenderer::Render(Scene& scene) {
    _backend.SetShaderTime(static_cast<float>(scene.time().time));
    _backend.BeginFrame();
    // The topmost overlay's opaque cover hides everything drawn before it there, the world and the
    // overlays below it included, so none of that is drawn: a popup's panel spares the board's fill.
    PixelRect hidden;
    for (RenderOverlay* overlay : _overlays) {
        const PixelRect cover = overlay->PrepareOverlay(scene, _backend);
        // Later overlays draw on top, so the last non-empty cover wins and covers are not merged.
        if (!cover.IsEmpty()) hidden = cover;
    }
    // Passed on even when empty, so no rectangle from an earlier frame stays in force.
    _backend.SetHidden(hidden);
    CollectCommands(scene);
    const std::vector<Camera*> cameras = Camera::AllCameras(scene);
    if (cameras.empty()) {
        _backend.Clear(Color::Black());
        if (!_warnedNoCamera) Log::Warning("SceneRenderer", "No camera renders the scene");
        _warnedNoCamera = true;
    } else {
        // Seeing a camera rearms the warning, so losing the last one again is logged again.
        _warnedNoCamera = false;
    }
    const ScreenSize screen = _backend.GameAreaSize();
    for (Camera* camera : cameras) {
        camera->SetPixelSize(screen);
        DrawCamera(*camera);
    }
    for (RenderOverlay* overlay : _overlays)
        overlay->DrawOverlay(scene, _backend);
    _backend.EndFrame();
}

void SceneRenderer::FitCameras(const Scene& scene) const {
    const ScreenSize screen = _backend.GameAreaSize();
    scene.ForEachComponent<Camera>([screen](Camera& camera) { camera.SetPixelSize(screen); });
}

void SceneRenderer::CollectCommands(const Scene& scene) {
    _unsorted.clear();
    _keys.clear();
    scene.ForEachComponent<Renderer>([&](const Renderer& renderer) {
        if (!renderer.Enabled()) return;
        DrawCommand& command = _unsorted.emplace_back();
        // The command is built in place and taken back when there is nothing to draw, which keeps
        // _unsorted free of gaps and the index below correct.
        if (!renderer.BuildDrawCommand(command)) {
            _unsorted.pop_back();
            return;
        }
        _keys.push_back({command.sortingLayer, command.sortingOrder, command.creationOrder,
                         static_cast<std::uint32_t>(_unsorted.size() - 1)});
    });
    // Sorting small keys instead of whole commands keeps the sort cheap; creation order breaks ties,
    // so the order is total and a plain sort is enough.
    std::sort(_keys.begin(), _keys.end(), [](const SortKey& a, const SortKey& b) {
        // Layer outranks order: layer 0 with order 5 draws before layer 1 with order 0.
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.creation < b.creation;
    });
    _commands.clear();
    for (const SortKey& key : _keys)
        _commands.push_back(_unsorted[key.index]);
}

void SceneRenderer::DrawCamera(const Camera& camera) {
    if (camera.ClearFlags() == CameraClearFlags::SolidColor) _backend.Clear(camera.BackgroundColor());
    // A camera that sees every layer draws the shared list directly, without copying commands.
    if (camera.CullingMask() == Camera::kEverything) {
        if (!_commands.empty()) _backend.Draw(_commands, camera.ViewProjectionMatrix());
        return;
    }
    _cameraCommands.clear();
    // Filtering keeps the sorted order, so no second sort is needed.
    for (const DrawCommand& command : _commands) {
        if (camera.SeesLayer(command.objectLayer)) _cameraCommands.push_back(command);
    }
    if (!_cameraCommands.empty()) _backend.Draw(_cameraCommands, camera.ViewProjectionMatrix());
}

// Adding an overlay twice has no effect, so it draws once. Neither this nor RemoveOverlay may be
// called from an overlay's own callbacks, because Render is walking the list then.
void SceneRenderer::AddOverlay(RenderOverlay& overlay) {
    if (std::find(_overlays.begin(), _overlays.end(), &overlay) == _overlays.end())
        _overlays.push_back(&overlay);
}

void SceneRenderer::RemoveOverlay(RenderOverlay& overlay) {
    std::erase(_overlays, &overlay);
}

} // namespace engine
