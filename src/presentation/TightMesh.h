#pragma once
// Tight triangles around a picture's visible part, built from its shape, so that a sprite is filled
// only where it can show instead of over its whole rectangle. A shape is kept as a row profile: its
// leftmost and rightmost x at a rising list of heights, joined by straight lines. Measured at every
// corner height of a polygon, the profile holds every point of the polygon (between two such
// heights the polygon's own edges are straight, and the chord of their extremes lies outside them),
// so the triangles never cut off a visible pixel; for a shape that each row crosses once, like the
// bottle, it is the shape itself.
//
// GrowOutline pushes a closed outline out by a distance (a mitred offset, which holds every point
// within that distance of the shape): that is how far a picture's anti-aliasing and filtering reach.

#include "engine/core/Math.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace decant {

class RowProfile {
public:
    struct Row {
        float y = 0.0f;
        float left = 0.0f;
        float right = 0.0f;
    };
    struct Span {
        float left = 0.0f;
        float right = 0.0f;
    };
    struct Triangles {
        std::vector<engine::Vec2> positions;
        std::vector<std::uint16_t> indices;
    };

    RowProfile() = default;
    // Rows at each corner height of a closed polygon (empty for fewer than three points).
    static RowProfile OfPolygon(const std::vector<engine::Vec2>& polygon);
    static RowProfile OfBox(engine::Vec2 min, engine::Vec2 max);

    // Holds both shapes: the widest span at each height either has.
    RowProfile Union(const RowProfile& other) const;
    // Pushed out by `distance` all round (as GrowOutline does to its outline).
    RowProfile Grown(float distance) const;
    // Only what lies inside the box (a sprite's rectangle, past which its picture has nothing).
    RowProfile Clipped(engine::Vec2 min, engine::Vec2 max) const;

    const std::vector<Row>& Rows() const { return _rows; }
    bool Empty() const { return _rows.size() < 2; }
    // The span at height y, interpolated between rows; nothing outside the profile's heights.
    std::optional<Span> SpanAt(float y) const;
    bool Contains(engine::Vec2 point) const;
    // Area in square units.
    float Area() const;
    // Around the profile counter-clockwise: up its right side, down its left.
    std::vector<engine::Vec2> Outline() const;
    // Two triangles between each pair of neighbouring rows; counter-clockwise.
    Triangles ToTriangles() const;
    // Fewer and larger triangles holding the same shape inside the box: neighbouring rows are
    // merged into tall bands while straight sides, pushed out by at most `maxPush`, hold every row
    // between and pass no row by more than that; each band is cut to the box. A rasteriser shades the small
    // blocks a triangle edge crosses once for each triangle on them, so thin bands would cost more than they
    // save.
    Triangles ToBands(float maxPush, engine::Vec2 min, engine::Vec2 max) const;

private:
    explicit RowProfile(std::vector<Row> rows) : _rows(std::move(rows)) {}
    std::vector<float> Heights() const;

    std::vector<Row> _rows;
};

// The closed outline pushed out by `distance` (>= 0), whichever way it winds.
std::vector<engine::Vec2> GrowOutline(const std::vector<engine::Vec2>& outline, float distance);

} // namespace decant
