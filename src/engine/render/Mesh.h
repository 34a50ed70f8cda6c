#pragma once
// Triangles with per-vertex positions and optional texture coordinates and colours, drawn by a
// MeshRenderer. Vertices may change every frame: each change bumps Version(), and the backend
// uploads once per changed version on the next draw. Shared by std::shared_ptr; the GPU buffers go
// with the mesh.

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/GpuResource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Bounds {
    Vec3 min;
    Vec3 max;
    constexpr bool operator==(const Bounds&) const = default;
    constexpr Vec3 Center() const { return (min + max) * 0.5f; }
    constexpr Vec3 Size() const { return max - min; }
};

class Mesh : public Asset {
public:
    using Asset::Asset;

    void Clear();
    void SetVertices(std::vector<Vec3> positions);
    // Empty, or one per vertex (missing ones draw with (0, 0)).
    void SetUVs(std::vector<Vec2> uvs);
    // Empty, or one per vertex (missing ones draw white).
    void SetColors(std::vector<Color> colors);
    // Three vertex indices per triangle, counter-clockwise (both faces are drawn anyway).
    void SetTriangles(std::vector<std::uint32_t> indices);

    const std::vector<Vec3>& Vertices() const { return _positions; }
    const std::vector<Vec2>& UVs() const { return _uvs; }
    const std::vector<Color>& Colors() const { return _colors; }
    const std::vector<std::uint32_t>& Triangles() const { return _indices; }

    // Bounds of the positions; kept up to date by SetVertices, so calling it is only needed after
    // writing through MutableVertices().
    void RecalculateBounds();
    Bounds GetBounds() const { return _bounds; }

    // For meshes rewritten every frame: edits in place (keeping the vectors' memory), then
    // MarkChanged() to upload them.
    std::vector<Vec3>& MutableVertices() { return _positions; }
    std::vector<Vec2>& MutableUVs() { return _uvs; }
    std::vector<Color>& MutableColors() { return _colors; }
    std::vector<std::uint32_t>& MutableTriangles() { return _indices; }
    void MarkChanged() { ++_version; }

    // Says that the triangles cover the whole rectangle of the bounds' x and y (a flat mesh, such as
    // a grid over a rectangle), so a backend may treat an opaque draw of it like an opaque quad.
    void MarkFillsBounds() { _fillsBounds = true; }
    bool FillsBounds() const { return _fillsBounds; }

    // Hints the backend to keep the buffers where frequent rewrites are cheap.
    void MarkDynamic() { _dynamic = true; }
    bool IsDynamic() const { return _dynamic; }

    // Empty when the mesh can be drawn, otherwise why not (an index out of range, counts that
    // disagree); the backend logs it and skips the draw.
    std::string Problem() const;

    std::uint64_t Version() const { return _version; }
    const GpuResourceSlot& Gpu() const { return _gpu; }

private:
    std::vector<Vec3> _positions;
    std::vector<Vec2> _uvs;
    std::vector<Color> _colors;
    std::vector<std::uint32_t> _indices;
    Bounds _bounds;
    bool _dynamic = false;
    bool _fillsBounds = false;
    std::uint64_t _version = 1;
    GpuResourceSlot _gpu;
};

} // namespace engine
