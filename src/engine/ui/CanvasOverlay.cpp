#include "engine/ui/CanvasOverlay.h"

#include "engine/core/Scene.h"
#include "engine/render/IRenderBackend.h"
#include "engine/render/Mesh.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <iterator>

namespace engine {

bool CanvasOverlay::GraphicState::operator==(const GraphicState& other) const {
    return graphic == other.graphic &&
           std::equal(std::begin(localToCanvas.m), std::end(localToCanvas.m),
                      std::begin(other.localToCanvas.m)) &&
           width == other.width && height == other.height && color == other.color &&
           texture == other.texture && material == other.material;
}

CanvasOverlay::CanvasOverlay(SceneRenderer& renderer) : _renderer(&renderer) {
    renderer.AddOverlay(*this);
}

CanvasOverlay::~CanvasOverlay() {
    if (_renderer != nullptr) _renderer->RemoveOverlay(*this);
}

void CanvasOverlay::DrawOverlay(Scene& scene, IRenderBackend& backend) {
    ++_frame;
    const ScreenSize screen = backend.GameAreaSize();
    for (Canvas* canvas : Canvas::ActiveCanvases(scene)) {
        canvas->SetScreenSize(screen);
        canvas->UpdateLayout();
        CanvasMeshes& meshes = _canvases[canvas->InstanceId()];
        meshes.lastFrame = _frame;
        TakeStates(*canvas);
        const bool dirty =
            std::ranges::any_of(canvas->Graphics(), [](const Graphic* g) { return g->VerticesDirty(); });
        const float scale = canvas->ScaleFactor();
        if (dirty || scale != meshes.scale || _scratch != meshes.states) {
            meshes.states.swap(_scratch);
            meshes.scale = scale;
            Rebuild(*canvas, meshes);
        }
        Draw(*canvas, meshes, backend);
    }
    // A canvas that was not drawn this frame gives its meshes back; it rebuilds when it shows again.
    std::erase_if(_canvases, [&](const auto& entry) { return entry.second.lastFrame != _frame; });
}

void CanvasOverlay::TakeStates(const Canvas& canvas) {
    _scratch.clear();
    for (const Graphic* graphic : canvas.Graphics()) {
        const RectTransform* element = graphic->GetRectTransform();
        if (element == nullptr) continue;
        const Rect rect = element->GetRect();
        _scratch.push_back({graphic, element->LocalToCanvas(), rect.width, rect.height,
                            graphic->EffectiveColor(), graphic->MainTexture(), graphic->material.get()});
    }
}

void CanvasOverlay::Rebuild(const Canvas& canvas, CanvasMeshes& meshes) {
    ++_rebuilds;
    _builder.Clear();
    for (Graphic* graphic : canvas.Graphics()) {
        const RectTransform* element = graphic->GetRectTransform();
        graphic->ClearVerticesDirty();
        if (element == nullptr) continue;
        _builder.Begin(element->LocalToCanvas(), graphic->MainTexture(), graphic->material.get(),
                       graphic->EffectiveColor());
        graphic->PopulateMesh(_builder);
    }
    const std::span<const UiBatch> batches = _builder.Batches();
    meshes.used = 0;
    for (const UiBatch& batch : batches) {
        if (batch.indices.empty()) continue;
        if (meshes.used == meshes.batches.size()) {
            auto mesh = std::make_shared<Mesh>("Canvas");
            mesh->MarkDynamic();
            meshes.batches.push_back({std::move(mesh)});
        }
        Batch& out = meshes.batches[meshes.used++];
        out.texture = batch.texture;
        out.material = batch.material;
        // Copies keep the builder's memory for the next rebuild and the mesh's for the backend.
        out.mesh->MutableVertices().assign(batch.positions.begin(), batch.positions.end());
        out.mesh->MutableUVs().assign(batch.uvs.begin(), batch.uvs.end());
        out.mesh->MutableColors().assign(batch.colors.begin(), batch.colors.end());
        out.mesh->MutableTriangles().assign(batch.indices.begin(), batch.indices.end());
        out.mesh->RecalculateBounds();
        out.mesh->MarkChanged();
    }
}

void CanvasOverlay::Draw(const Canvas& canvas, const CanvasMeshes& meshes, IRenderBackend& backend) {
    if (meshes.used == 0) return;
    const ScreenSize screen = canvas.GetScreenSize();
    if (screen.width <= 0 || screen.height <= 0) return;
    const float scale = canvas.ScaleFactor();
    const Mat4 world = Mat4::TRS({}, Quat::Identity(), {scale, scale, 1.0f});
    const Mat4 projection = Mat4::Ortho(0.0f, static_cast<float>(screen.width), 0.0f,
                                        static_cast<float>(screen.height), -1.0f, 1.0f);
    _commands.clear();
    for (std::size_t i = 0; i < meshes.used; ++i) {
        const Batch& batch = meshes.batches[i];
        DrawCommand& command = _commands.emplace_back();
        command.world = world;
        command.mesh = batch.mesh.get();
        command.texture = batch.texture;
        command.material = batch.material;
        command.sortingOrder = canvas.SortingOrder();
    }
    backend.Draw(_commands, projection);
}

} // namespace engine
