#pragma once
// Makes a bottle shape's tilt table from its inside outline, exactly: for each tilt the outline is
// turned, and for each fill the level whose half-plane clip of the turned outline holds that share
// of the whole area is solved on the piecewise-quadratic area-below-level curve. The answer is the
// level as a fraction of the turned outline's vertical extent. Same outline and settings, same table.

#include "engine/core/Result.h"
#include "presentation/BottleAreaCalculationData.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace decant {

class TiltBaker {
public:
    struct Point {
        double x = 0;
        double y = 0;
    };
    using Polygon = std::vector<Point>;

    // Rows from -maxAngle to +maxAngle degrees every angleStep; entries from fill 0 to 1 every
    // fillStep. Both ranges must hold a whole number of steps.
    struct Settings {
        double maxAngle = 120;
        double angleStep = 2;
        double fillStep = 0.02;
    };

    // What is wrong with the settings (a step not positive and finite, or not dividing its range),
    // or nothing when they can be used.
    static std::optional<std::string> CheckSettings(const Settings& settings);

    // The "outline" of a bottle.json text: [[x, y], ...], at least three points, either orientation;
    // a last point repeating the first is dropped. An error saying why when it cannot be used.
    static engine::Result<Polygon> ReadOutline(std::string_view json);

    // Turned counter-clockwise about the origin by `degrees`.
    static Polygon Rotate(const Polygon& polygon, double degrees);
    // Enclosed area, whatever the orientation.
    static double Area(const Polygon& polygon);
    // The area of the part of the polygon at or below the horizontal line y = level.
    static double AreaBelow(const Polygon& polygon, double level);
    // The level, as a fraction of the polygon's vertical extent (0 lowest, 1 highest), below which
    // `fill` (0..1) of its area lies.
    static double HeightForFill(const Polygon& polygon, double fill);

    // Row a is the outline turned by -a degrees (the table counts clockwise tilts as positive).
    static AreaTable Bake(const Polygon& outline, const Settings& settings);
    // The table's text form, with how it was made; `source` names the outline file.
    static std::string Write(const AreaTable& table, const Settings& settings, std::string_view source);

    // Number of steps of `step` in `range` when it is whole (within rounding), else nothing.
    static std::optional<int> StepCount(double range, double step);
};

} // namespace decant
