/*
 * Holds the arrays a draw reads and bumps the version whenever they are replaced, so an upload can
 * be matched to a change. The setters check nothing, so counts may disagree while a mesh is being
 * refilled; Problem() judges the finished set.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <fmt/format.h>

namespace engine {

void Mesh::Clear() {
    _positions.clear();
    _uvs.clear();
    _colors.clear();
    _indices.clear();
    _bounds = {};
    ++_version;
}

void Mesh::SetVertices(std::vector<Vec3> positions) {
    _positions = std::move(positions);
    RecalculateBounds();
    ++_version;
}

void Mesh::SetUVs(std::vector<Vec2> uvs) {
    _uvs = std::move(uvs);
    ++_version;
}

void Mesh::SetColors(std::vector<Color> colors) {
    _colors = std::move(colors);
    ++_version;
}

void Mesh::SetTriangles(std::vector<std::uint32_t> indices) {
    _indices = std::move(indices);
    ++_version;
}

void Mesh::RecalculateBounds() {
    if (_positions.empty()) {
        _bounds = {};
        return;
    }
    // Starts at the first vertex, not at zero, so a mesh far from the origin gets no box stretched
    // to reach it.
    Bounds bounds{_positions.front(), _positions.front()};
    for (const Vec3& p : _positions) {
        bounds.min = {std::min(bounds.min.x, p.x), std::min(bounds.min.y, p.y), std::min(bounds.min.z, p.z)};
        bounds.max = {std::max(bounds.max.x, p.x), std::max(bounds.max.y, p.y), std::max(bounds.max.z, p.z)};
    }
    _bounds = bounds;
}

std::string Mesh::Problem() const {
    if (!_uvs.empty() && _uvs.size() != _positions.size()) {
        return fmt::format("{0} uvs for {1} vertices", _uvs.size(), _positions.size());
    }
    if (!_colors.empty() && _colors.size() != _positions.size()) {
        return fmt::format("{0} colours for {1} vertices", _colors.size(), _positions.size());
    }
    if (_indices.size() % 3 != 0)
        return fmt::format("{0} indices is not a whole number of triangles", _indices.size());
    for (const std::uint32_t index : _indices) {
        // With 4 vertices the highest valid index is 3; without vertices, any index ends here.
        if (index >= _positions.size()) {
            return fmt::format("index {0} is past the last of {1} vertices", index, _positions.size());
        }
    }
    return {};
}

} // namespace engine
