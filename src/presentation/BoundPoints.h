#pragma once
// The outline of a bottle: points in the bottle's local space, in order around its shape. The pour
// and the liquid drawing turn them with the bottle to find how high and how low it reaches; the
// running game draws nothing of them.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <optional>
#include <utility>
#include <vector>

namespace engine {
class Transform;
}

namespace decant {

class BoundPoints : public engine::Component {
public:
    struct YRange {
        float min = 0.0f;
        float max = 0.0f;
    };

    BoundPoints() = default;
    explicit BoundPoints(std::vector<engine::Vec2> points_) : points(std::move(points_)) {}

    const std::vector<engine::Vec2>& Points() const { return points; }

    // Lowest and highest world y of the points placed as (x, y, 0) in `space` (the bottle's
    // transform, with its rotation and scale); nothing when there are no points.
    std::optional<YRange> WorldYRange(const engine::Transform& space) const;

    // Authored, in the bottle's local units.
    std::vector<engine::Vec2> points;
};

} // namespace decant
