/*
 * Turns the active canvases into batched meshes in two steps. Preparing lays each canvas out and
 * compares a snapshot of its graphics with the one kept from the last rebuild; only a difference,
 * a dirty graphic or a new scale makes it mesh, order and merge the graphics again. Drawing then
 * sends the kept meshes. Both steps share the list of prepared canvases and the mesh cache keyed
 * by instance id, while the builder, snapshot, run and command buffers are reused from canvas to
 * canvas.
 */
#include "engine/ui/CanvasOverlay.h"

#include "engine/core/Scene.h"
#include "engine/render/IRenderBackend.h"
#include "engine/render/Mesh.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

// Floats are compared exactly, so even the smallest movement counts as a change. Texture and
// material are compared by address: new contents behind the same pointer do not show here.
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

PixelRect CanvasOverlay::PrepareOverlay(Scene& scene, IRenderBackend& backend) {
    ++_frame;
    _isPrepared = true;
    _prepared = Canvas::ActiveCanvases(scene);
    const ScreenSize screen = backend.GameAreaSize();
    PixelRect cover;
    for (Canvas* canvas : _prepared) {
        canvas->SetScreenSize(screen);
        canvas->UpdateLayout();
        // A canvas seen for the first time gets an entry whose scale is 0, which no positive scale
        // factor equals, so it is built even without graphics.
        CanvasMeshes& meshes = _canvases[canvas->InstanceId()];
        meshes.lastFrame = _frame;
        TakeStates(*canvas);
        const bool dirty =
            std::ranges::any_of(canvas->Graphics(), [](const Graphic* g) { return g->VerticesDirty(); });
        const float scale = canvas->ScaleFactor();
        // Comparing the vectors also covers count and order, so adding, removing or reordering
        // graphics rebuilds even if none of them is dirty.
        if (dirty || scale != meshes.scale || _scratch != meshes.states) {
            meshes.states.swap(_scratch);
            meshes.scale = scale;
            Rebuild(*canvas, meshes);
        }
        // The canvases come in drawing order, so the last one with a cover wins: it lies on top of
        // all the earlier ones.
        if (const PixelRect pixels = CoverPixels(*canvas, meshes); !pixels.IsEmpty()) cover = pixels;
    }
    // A canvas that was not drawn this frame gives its meshes back; it rebuilds when it shows again.
    std::erase_if(_canvases, [&](const auto& entry) { return entry.second.lastFrame != _frame; });
    return cover;
}

void CanvasOverlay::DrawOverlay(Scene& scene, IRenderBackend& backend) {
    // Drawn without being prepared first: prepared now, with nothing hidden.
    if (!_isPrepared) PrepareOverlay(scene, backend);
    _isPrepared = false;
    for (const Canvas* canvas : _prepared) {
        const auto found = _canvases.find(canvas->InstanceId());
        if (found != _canvases.end()) Draw(*canvas, found->second, backend);
    }
    // These are plain pointers to canvases, so they are not kept past the draw.
    _prepared.clear();
}

PixelRect CanvasOverlay::CoverPixels(const Canvas& canvas, const CanvasMeshes& meshes) {
    if (meshes.cover.IsEmpty()) return {};
    const ScreenSize screen = canvas.GetScreenSize();
    const float scale = canvas.ScaleFactor();
    // Only pixels wholly inside: the cover's edge pixels are its triangles' to fill, not surely full.
    const auto inward = [scale](float low, float high, int size) {
        // Rounding the low edge up and the high one down keeps partly covered pixels out: at scale
        // 0.5 a span from 11 to 101 units is 5.5 to 50.5 pixels and gives 6 to 50. Clamping cuts
        // off what lies outside the screen.
        const int from = std::max(0, static_cast<int>(std::ceil(low * scale)));
        const int to = std::min(size, static_cast<int>(std::floor(high * scale)));
        return std::pair{from, to};
    };
    const auto [left, right] = inward(meshes.cover.min.x, meshes.cover.max.x, screen.width);
    const auto [bottom, top] = inward(meshes.cover.min.y, meshes.cover.max.y, screen.height);
    if (right <= left || top <= bottom) return {};
    return {left, bottom, right - left, top - bottom};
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
        // Cleared before the skip below; a transparent graphic left dirty would force a rebuild
        // every frame.
        graphic->ClearVerticesDirty();
        if (element == nullptr || graphic->EffectiveColor().a <= 0.0f) continue;
        _builder.Begin(element->LocalToCanvas(), graphic->MainTexture(), graphic->material.get(),
                       graphic->EffectiveColor());
        graphic->PopulateMesh(_builder);
    }
    OrderRuns(_builder.Batches());
    meshes.used = 0;
    meshes.cover = {};
    const std::span<const UiBatch> runs = _builder.Batches();
    std::size_t next = 0;
    while (next < _order.size()) {
        // Runs next to each other in the new order with the same texture and material are one draw.
        const UiBatch& first = runs[_order[next]];
        // Batches from earlier rebuilds are refilled first. The pool grows before the reference
        // below is taken, since push_back may move its elements.
        if (meshes.used == meshes.batches.size()) {
            auto mesh = std::make_shared<Mesh>("Canvas");
            mesh->MarkDynamic();
            meshes.batches.push_back({std::move(mesh)});
        }
        Batch& out = meshes.batches[meshes.used++];
        out.texture = first.texture;
        out.material = first.material;
        std::vector<Vec3>& positions = out.mesh->MutableVertices();
        std::vector<Vec2>& uvs = out.mesh->MutableUVs();
        std::vector<Color>& colors = out.mesh->MutableColors();
        std::vector<std::uint32_t>& indices = out.mesh->MutableTriangles();
        positions.clear();
        uvs.clear();
        colors.clear();
        indices.clear();
        for (; next < _order.size(); ++next) {
            const UiBatch& run = runs[_order[next]];
            if (run.texture != first.texture || run.material != first.material) break;
            // Covers are not joined: the largest single one is kept, and on a tie the one drawn
            // first. The count was already raised, hence the minus one.
            if (run.cover.Area() > meshes.cover.Area()) {
                meshes.cover = run.cover;
                meshes.coverBatch = meshes.used - 1;
            }
            // A run's indices count from its own first vertex, so they shift by the vertices
            // already in the mesh: after a quad of four, 0, 1, 2 become 4, 5, 6.
            const auto base = static_cast<std::uint32_t>(positions.size());
            positions.insert(positions.end(), run.positions.begin(), run.positions.end());
            uvs.insert(uvs.end(), run.uvs.begin(), run.uvs.end());
            colors.insert(colors.end(), run.colors.begin(), run.colors.end());
            for (const std::uint32_t index : run.indices)
                indices.push_back(base + index);
        }
        out.mesh->RecalculateBounds();
        out.mesh->MarkChanged();
    }
}

void CanvasOverlay::OrderRuns(std::span<const UiBatch> runs) {
    // A run may move past others it does not overlap, so that runs of one texture come together; one
    // that overlaps an earlier run of another texture must stay above it. Its depth is the number of
    // such changes below it, and runs are drawn by depth, then by texture, in hierarchy order among
    // equals: runs of two textures at one depth never overlap, so their order does not show.
    _runs.clear();
    std::vector<std::pair<const void*, const void*>> keys;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const UiBatch& run = runs[i];
        // A run with indices has vertices, which front() below relies on.
        if (run.indices.empty()) continue;
        RunPlace place;
        place.index = i;
        const std::pair<const void*, const void*> key{run.texture, run.material};
        const auto found = std::find(keys.begin(), keys.end(), key);
        // For a new pair this is already the number it will get. It is read before push_back,
        // which may invalidate the iterator.
        place.key = static_cast<int>(found - keys.begin());
        if (found == keys.end()) keys.push_back(key);
        place.min = place.max = {run.positions.front().x, run.positions.front().y};
        for (const Vec3& p : run.positions) {
            place.min = {std::min(place.min.x, p.x), std::min(place.min.y, p.y)};
            place.max = {std::max(place.max.x, p.x), std::max(place.max.y, p.y)};
        }
        // For example, A with texture T, B with texture U over A, and C with T clear of both get
        // depths 0, 1 and 0; the order becomes A, C, B, and A and C merge. Were C over B, its
        // depth would be 2 and nothing would merge.
        for (const RunPlace& below : _runs) {
            // Bounding boxes are compared strictly: runs that only share an edge do not overlap.
            const bool overlaps = place.min.x < below.max.x && below.min.x < place.max.x &&
                                  place.min.y < below.max.y && below.min.y < place.max.y;
            if (overlaps) place.depth = std::max(place.depth, below.depth + (below.key == place.key ? 0 : 1));
        }
        _runs.push_back(place);
    }
    std::stable_sort(_runs.begin(), _runs.end(), [](const RunPlace& a, const RunPlace& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.key < b.key;
    });
    _order.clear();
    for (const RunPlace& place : _runs)
        _order.push_back(place.index);
}

void CanvasOverlay::Draw(const Canvas& canvas, const CanvasMeshes& meshes, IRenderBackend& backend) {
    if (meshes.used == 0) return;
    const ScreenSize screen = canvas.GetScreenSize();
    if (screen.width <= 0 || screen.height <= 0) return;
    const float scale = canvas.ScaleFactor();
    // The meshes are in canvas units; this scale turns them into the pixels the projection is laid
    // out in.
    const Mat4 world = Mat4::TRS({}, Quat::Identity(), {scale, scale, 1.0f});
    const Mat4 projection = Mat4::Ortho(0.0f, static_cast<float>(screen.width), 0.0f,
                                        static_cast<float>(screen.height), -1.0f, 1.0f);
    const bool covers = !CoverPixels(canvas, meshes).IsEmpty();
    const auto draw = [&](std::size_t from, std::size_t to) {
        _commands.clear();
        for (std::size_t i = from; i < to; ++i) {
            const Batch& batch = meshes.batches[i];
            DrawCommand& command = _commands.emplace_back();
            command.world = world;
            command.mesh = batch.mesh.get();
            command.texture = batch.texture;
            command.material = batch.material;
            command.sortingOrder = canvas.SortingOrder();
        }
        if (!_commands.empty()) backend.Draw(_commands, projection);
    };
    if (!covers) {
        draw(0, meshes.used);
        return;
    }
    // What lies below the cover needs drawing only around it; the cover and what is above, everywhere.
    draw(0, meshes.coverBatch);
    // Hiding ends here because the cover's batch must fill the very pixels that were hidden for
    // it. With the cover in batch 0, the call above draws nothing.
    backend.SetHidden({});
    draw(meshes.coverBatch, meshes.used);
}

} // namespace engine
