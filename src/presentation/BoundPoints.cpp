#include "presentation/BoundPoints.h"

#include "engine/core/Transform.h"

#include <algorithm>

namespace decant {

std::optional<BoundPoints::YRange> BoundPoints::WorldYRange(const engine::Transform& space) const {
    if (points.empty()) return std::nullopt;
    // One matrix for all points: the outline has dozens of them and this runs on every redraw.
    const engine::Mat4 toWorld = space.LocalToWorldMatrix();
    YRange range{toWorld.MultiplyPoint({points[0].x, points[0].y, 0.0f}).y, 0.0f};
    range.max = range.min;
    for (const engine::Vec2& point : points) {
        const float y = toWorld.MultiplyPoint({point.x, point.y, 0.0f}).y;
        range.min = std::min(range.min, y);
        range.max = std::max(range.max, y);
    }
    return range;
}

} // namespace decant
