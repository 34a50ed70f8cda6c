/*
 * Collects graphics' triangles into runs of canvas-space vertices. Begin and Switch only record
 * the state of the next run; Current opens it when the first vertex arrives, and later calls
 * append to it. After construction or Clear a Begin must come first, because Current otherwise
 * indexes _used - 1 with _used at 0.
 */
#include "engine/ui/UiMeshBuilder.h"

namespace engine {
namespace {

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace

void UiMeshBuilder::Begin(const Mat4& localToCanvas, const Texture2D* texture, const Material* material,
                          Color tint) {
    _matrix = localToCanvas;
    _tint = tint;
    _texture = texture;
    _material = material;
    // The run is made on the first vertex: a graphic that adds nothing makes none.
    _pendingBatchCheck = true;
}

void UiMeshBuilder::Switch(const Texture2D* texture, const Material* material) {
    _texture = texture;
    _material = material;
    _pendingBatchCheck = true;
}

void UiMeshBuilder::Covers(Vec2 min, Vec2 max) {
    const Mat4& m = _matrix;
    const bool upright = m.At(0, 1) == 0.0f && m.At(1, 0) == 0.0f && m.At(0, 0) > 0.0f && m.At(1, 1) > 0.0f;
    // Call this after the run's vertices: while a run is pending, the last batch still belongs to
    // the previous one.
    if (!upright || _used == 0 || _pendingBatchCheck) return;
    UiBatch& batch = _batches[_used - 1];
    // Positive scales keep min below max: scale 2 and offset 10 take x 3..5 to 16..20. A second
    // call replaces the first.
    batch.cover = {{m.At(0, 0) * min.x + m.At(0, 3), m.At(1, 1) * min.y + m.At(1, 3)},
                   {m.At(0, 0) * max.x + m.At(0, 3), m.At(1, 1) * max.y + m.At(1, 3)}};
}

UiBatch& UiMeshBuilder::Current() {
    if (_pendingBatchCheck) {
        _pendingBatchCheck = false;
        // Slots past _used hold an earlier rebuild's data, so they are emptied here, keeping their
        // capacity.
        if (_used == _batches.size()) _batches.emplace_back();
        UiBatch& batch = _batches[_used++];
        batch.texture = _texture;
        batch.material = _material;
        batch.positions.clear();
        batch.uvs.clear();
        batch.colors.clear();
        batch.indices.clear();
        batch.cover = {};
    }
    return _batches[_used - 1];
}

std::uint32_t UiMeshBuilder::AddVertex(const UiVertex& vertex) {
    UiBatch& batch = Current();
    const Mat4& m = _matrix;
    const Vec2 p = vertex.position;
    batch.positions.push_back({m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 3),
                               m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 3), 0.0f});
    batch.uvs.push_back(vertex.uv);
    batch.colors.push_back(Multiply(vertex.color, _tint));
    // Indices restart at 0 in each run, so a triangle cannot use vertices added before a Switch.
    return static_cast<std::uint32_t>(batch.positions.size() - 1);
}

void UiMeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    UiBatch& batch = Current();
    batch.indices.insert(batch.indices.end(), {a, b, c});
}

void UiMeshBuilder::AddQuad(const UiVertex& bottomLeft, const UiVertex& bottomRight, const UiVertex& topRight,
                            const UiVertex& topLeft) {
    const std::uint32_t a = AddVertex(bottomLeft);
    const std::uint32_t b = AddVertex(bottomRight);
    const std::uint32_t c = AddVertex(topRight);
    const std::uint32_t d = AddVertex(topLeft);
    // The halves share the a-c diagonal: a run's second quad gives 4, 5, 6 and 6, 7, 4.
    AddTriangle(a, b, c);
    AddTriangle(c, d, a);
}

void UiMeshBuilder::AddRect(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color) {
    AddQuad({min, uvMin, color}, {{max.x, min.y}, {uvMax.x, uvMin.y}, color}, {max, uvMax, color},
            {{min.x, max.y}, {uvMin.x, uvMax.y}, color});
}

void UiMeshBuilder::Clear() {
    _used = 0;
    _pendingBatchCheck = false;
}

std::span<const UiBatch> UiMeshBuilder::Batches() const {
    // The span is valid only until another run is added, which may reallocate _batches.
    return {_batches.data(), _used};
}

} // namespace engine
