#pragma once
// The signed distance from every pixel centre of a picture to a closed outline, negative inside,
// measured once and read by every picture drawn from it. Exact within `band` of the outline; farther
// away only the side is known and the distance reads as band. Measure visits, for each edge, only
// the pixels within band of it, and finds the side by one row of crossings per pixel row, so its cost
// grows with the outline's length times the band instead of with the pixels times the edges.
//
// Near the outline the values are bit for bit those of measuring the pixel against every edge
// (BottleArt::SignedDistance): the same arithmetic on the same nearest edge, the same crossing rule.

#include "engine/core/Math.h"

#include <algorithm>
#include <vector>

namespace decant {

// Where a picture's pixel centres are, in the outline's units: column x at columns[x], row y at
// rows[y], both increasing.
struct PixelCentres {
    std::vector<float> columns;
    std::vector<float> rows;
};

class OutlineDistanceField {
public:
    static OutlineDistanceField Measure(const std::vector<engine::Vec2>& outline, PixelCentres centres,
                                        float band);
    // A field of values found some other way, row by row from the bottom; missing values read as 0.
    OutlineDistanceField(PixelCentres centres, std::vector<float> values);

    // The arithmetic both this field and BottleArt::SignedDistance use: the squared distance from
    // a point to the edge from a to b, and where the edge crosses the row at y (a.y and b.y apart).
    // Inline, so that every caller runs them at full speed.
    static float EdgeDistanceSquared(engine::Vec2 a, engine::Vec2 b, engine::Vec2 point) {
        const engine::Vec2 edge = b - a;
        const engine::Vec2 w = point - a;
        const float lengthSquared = edge.x * edge.x + edge.y * edge.y;
        const float t = lengthSquared > 0.0f
                            ? std::clamp((w.x * edge.x + w.y * edge.y) / lengthSquared, 0.0f, 1.0f)
                            : 0.0f;
        const engine::Vec2 off = w - edge * t;
        return off.x * off.x + off.y * off.y;
    }
    static float CrossingX(engine::Vec2 a, engine::Vec2 b, float y) {
        return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
    }

    int Width() const { return static_cast<int>(_centres.columns.size()); }
    int Height() const { return static_cast<int>(_centres.rows.size()); }
    engine::Vec2 Centre(int x, int y) const { return {_centres.columns[x], _centres.rows[y]}; }
    float At(int x, int y) const {
        return _values[static_cast<std::size_t>(y) * _centres.columns.size() + x];
    }

private:
    PixelCentres _centres;
    std::vector<float> _values;
};

} // namespace decant
