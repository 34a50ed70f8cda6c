/*
 * Builds a flat ribbon mesh between two world points. SetPoints converts the points to local
 * space, walks the length to fill a reused sample list with position, u and width, then writes two
 * vertices per sample and two triangles per gap. UpdateView and a forced SetSize go back through
 * SetPoints with the stored points, so there is one build path.
 */
#include "presentation/WaterMeshView.h"

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

#include <algorithm>
#include <cstdint>

namespace decant {
namespace {

const int kColorId = engine::Shader::PropertyToID("_Color");

// Below this length a direction is treated as none, so a collapsed strip has zero width, not NaN.
constexpr float kMinDirectionLength = 1e-5f;

engine::Vec3 DirectionOrZero(engine::Vec3 v) {
    const float length = v.Length();
    return length > kMinDirectionLength ? v / length : engine::Vec3{};
}

} // namespace

void WaterMeshView::SetColor(engine::Color color) {
    _mpb.SetColor(kColorId, color);
    if (meshRenderer != nullptr) meshRenderer->SetPropertyBlock(_mpb);
}

// Without forceUpdate the new widths wait for the next SetPoints or UpdateView.
void WaterMeshView::SetSize(float newMinSize, float newMaxSize, bool forceUpdate) {
    maxSize = newMaxSize;
    minSize = newMinSize;
    if (forceUpdate) UpdateView();
}

void WaterMeshView::UpdateView() {
    SetPoints(_lastStartWorldPoint, _lastEndWorldPoint);
}

void WaterMeshView::SetPoints(engine::Vec3 startWorldPoint, engine::Vec3 endWorldPoint) {
    // Kept in world space, so a later UpdateView converts them again with the transform as it is
    // then.
    _lastStartWorldPoint = startWorldPoint;
    _lastEndWorldPoint = endWorldPoint;
    const engine::Vec3 s = transform().InverseTransformPoint(startWorldPoint);
    const engine::Vec3 e = transform().InverseTransformPoint(endWorldPoint);
    engine::Mesh& mesh = MeshForBuild();
    mesh.Clear();

    const engine::Vec3 span = e - s;
    const engine::Vec3 dir = DirectionOrZero(span);
    // The direction turned a quarter in the XY plane: straight down (0, -1, 0) gives (1, 0, 0). A
    // strip that runs only along z has no such side and gets zero width.
    const engine::Vec3 side = DirectionOrZero({-dir.y, dir.x, 0.0f});

    _samples.clear();
    const float length = span.Length();
    if (length > 0.0f) {
        if (minSpacePoint > 0.0f) {
            // Sample k sits at k * spacing: summing the spacing would drift on long strips.
            for (std::int64_t k = 0;; ++k) {
                const float d = static_cast<float>(k) * minSpacePoint;
                // The strict test keeps the end point out of the loop, since it is added once
                // below. With length 1 and spacing 0.3 the loop samples 0, 0.3, 0.6 and 0.9; the
                // end makes five samples, so ten vertices and 24 indices.
                if (!(d < length)) break;
                const float u = d / length;
                const float profile = std::clamp(size.Evaluate(u), 0.0f, 1.0f);
                _samples.push_back(
                    {s + span * std::clamp(u, 0.0f, 1.0f), u, minSize + (maxSize - minSize) * profile});
            }
        } else {
            _samples.push_back(
                {s, 0.0f, minSize + (maxSize - minSize) * std::clamp(size.Evaluate(0.0f), 0.0f, 1.0f)});
        }
    }
    _samples.push_back({e, 1.0f, minSize});

    std::vector<engine::Vec3>& vertices = mesh.MutableVertices();
    std::vector<engine::Vec2>& uvs = mesh.MutableUVs();
    std::vector<std::uint32_t>& triangles = mesh.MutableTriangles();
    vertices.reserve(_samples.size() * 2);
    uvs.reserve(_samples.size() * 2);
    for (const Sample& sample : _samples) {
        const engine::Vec3 halfWidth = side * (sample.width * 0.5f);
        vertices.push_back(sample.position + halfWidth);
        vertices.push_back(sample.position - halfWidth);
        uvs.push_back({0.0f, sample.u});
        uvs.push_back({1.0f, sample.u});
    }
    // The end sample is always there, so the unsigned size() - 1 cannot wrap below zero.
    triangles.reserve((_samples.size() - 1) * 6);
    for (std::uint32_t k = 0; k + 1 < _samples.size(); ++k) {
        const std::uint32_t v = 2 * k;
        // Both triangles share the edge from v + 1 to v + 2 and turn the same way, so the whole
        // strip faces one side.
        triangles.insert(triangles.end(), {v, v + 2, v + 1, v + 2, v + 3, v + 1});
    }
    mesh.RecalculateBounds();
    mesh.MarkChanged();
}

engine::Mesh& WaterMeshView::MeshForBuild() {
    if (!_mesh) {
        _mesh = std::make_shared<engine::Mesh>("WaterMesh");
        _mesh->MarkDynamic();
    }
    // Given again each build in case the renderer was wired after the first one.
    if (meshRenderer != nullptr && meshRenderer->GetMesh() != _mesh) meshRenderer->SetMesh(_mesh);
    return *_mesh;
}

void WaterMeshView::OnDestroy() {
    // The renderer, on the same hierarchy, is still in memory while destroyed objects are freed.
    if (meshRenderer != nullptr && meshRenderer->GetMesh() == _mesh) meshRenderer->SetMesh(nullptr);
    _mesh.reset();
}

} // namespace decant
