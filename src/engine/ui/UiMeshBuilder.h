#pragma once
// Collects the vertices of a canvas's graphics while it rebuilds them: each graphic adds triangles in
// its own rectangle's space (canvas units, pivot at the origin) and the builder places them in canvas
// space through the graphic's matrix. Every Begin that is followed by vertices makes a run of its own,
// with its texture and material; the canvas overlay then merges runs into batches, one mesh and one
// draw each.

#include "engine/core/Math.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Material;
class Texture2D;

struct UiVertex {
    Vec2 position; // in the graphic's own rectangle space
    Vec2 uv;
    Color color;
};

// The triangles of one Begin: a graphic's, or a part of one that draws with another texture.
// A canvas-space rectangle covered with opaque colour (see UiMeshBuilder::Covers); empty when min
// is not below max.
struct UiCover {
    Vec2 min;
    Vec2 max;
    bool IsEmpty() const { return !(min.x < max.x && min.y < max.y); }
    float Area() const { return IsEmpty() ? 0.0f : (max.x - min.x) * (max.y - min.y); }
};

struct UiBatch {
    const Texture2D* texture = nullptr;
    const Material* material = nullptr;
    std::vector<Vec3> positions; // canvas space
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
    UiCover cover; // what the run covers with opaque colour, if anything
};

class UiMeshBuilder {
public:
    // Starts the next run: later vertices go through localToCanvas and are tinted by `tint`.
    void Begin(const Mat4& localToCanvas, const Texture2D* texture, const Material* material, Color tint);
    // Starts the next run of the same graphic, drawn with another texture and material.
    void Switch(const Texture2D* texture, const Material* material);
    // Says that the current run's triangles cover the rectangle (the graphic's own space) with opaque
    // colour, so that nothing drawn before them shows there. Ignored unless the graphic is shown
    // upright and unmirrored, where the rectangle stays a rectangle on screen.
    void Covers(Vec2 min, Vec2 max);

    // Counter-clockwise from the bottom-left.
    void AddQuad(const UiVertex& bottomLeft, const UiVertex& bottomRight, const UiVertex& topRight,
                 const UiVertex& topLeft);
    // An axis-aligned quad of one colour.
    void AddRect(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color);
    // Returns the new vertex's index in the current batch, for AddTriangle.
    std::uint32_t AddVertex(const UiVertex& vertex);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    // Forgets the batches, keeping their memory for the next rebuild.
    void Clear();
    // The runs made since the last Clear, in drawing order.
    std::span<const UiBatch> Batches() const;

private:
    UiBatch& Current();

    std::vector<UiBatch> _batches;
    std::size_t _used = 0; // batches in use; the rest keep their memory for the next rebuild
    Mat4 _matrix;
    Color _tint = Color::White();
    const Texture2D* _texture = nullptr;
    const Material* _material = nullptr;
    bool _pendingBatchCheck = false;
};

} // namespace engine
