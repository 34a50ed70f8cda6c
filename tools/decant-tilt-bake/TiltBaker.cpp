/*
 * Computes how high a liquid stands in a tilted outline for a given share of its area, and prints
 * the results as a text table. CheckSettings and ReadOutline come first, because Bake relies on
 * steps that divide their ranges and on an outline with a real area. For each tilt Bake rotates
 * the outline and builds an AreaCurve, which inverts AreaBelow from an area back to a level. Write
 * then formats the finished table.
 */
#include "TiltBaker.h"

#include "engine/platform/Json.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <numbers>

namespace decant {
namespace {

// Bounds the table's size and keeps the cast to int in StepCount within range.
constexpr int kMaxSteps = 100000;

// The area below a level is quadratic between consecutive vertex heights (the cut's width is linear
// there), so each slab is solved in closed form from three exact clips.
class AreaCurve {
public:
    // Keeps a reference, so the polygon must outlive the curve, and it needs at least one point.
    // Equal heights are merged so that no slab has zero thickness, which SolveSlab would divide
    // by. The areas rise with the levels, from nothing at the lowest vertex to the full area at
    // the highest.
    explicit AreaCurve(const TiltBaker::Polygon& polygon) : _polygon(polygon) {
        for (const auto& p : polygon)
            _levels.push_back(p.y);
        std::sort(_levels.begin(), _levels.end());
        _levels.erase(std::unique(_levels.begin(), _levels.end()), _levels.end());
        for (const double level : _levels)
            _areas.push_back(TiltBaker::AreaBelow(polygon, level));
    }

    double Bottom() const { return _levels.front(); }
    double Top() const { return _levels.back(); }
    double Total() const { return _areas.back(); }

    double LevelFor(double target) const {
        if (target <= 0 || _levels.size() < 2) return Bottom();
        if (target >= Total()) return Top();
        // Finds the first vertex height whose area reaches the target; the answer lies in the slab
        // just beneath it. Rounding could leave the lowest area slightly above zero, hence the
        // check for k == 0.
        const auto above = std::lower_bound(_areas.begin(), _areas.end(), target);
        const std::size_t k = static_cast<std::size_t>(above - _areas.begin());
        if (k == 0) return Bottom();
        return SolveSlab(k - 1, target);
    }

private:
    // Fits the quadratic through the areas at the slab's bottom, middle and top. For a triangle
    // with base 2 and height 1 standing on its base, these are 0, 0.75 and 1, so c = -1 and b = 2.
    // A target of 0.75 gives a denominator of 2 + sqrt(4 - 3) = 3 and a level of 1.5 / 3 = 0.5.
    double SolveSlab(std::size_t k, double target) const {
        const double y0 = _levels[k];
        const double y1 = _levels[k + 1];
        const double d = y1 - y0;
        const double a0 = _areas[k];
        const double a1 = _areas[k + 1];
        const double am = TiltBaker::AreaBelow(_polygon, y0 + d / 2);
        // area(y0 + u) = a0 + b u + c u^2; b is the cut's width at y0.
        const double c = 2 * (a1 - 2 * am + a0) / (d * d);
        const double b = (a1 - a0) / d - c * d;
        const double r = target - a0;
        // The root in this form stays accurate when c is tiny or zero.
        const double denominator = b + std::sqrt(std::max(0.0, b * b + 4 * c * r));
        // Written as a negated comparison so that NaN also takes the fallback.
        if (!(denominator > 0) || !std::isfinite(denominator)) return Bisect(y0, y1, target);
        return y0 + std::clamp(2 * r / denominator, 0.0, d);
    }

    // Only for slabs whose curve cannot be solved in closed form (a zero width at their bottom).
    double Bisect(double low, double high, double target) const {
        for (int i = 0; i < 200 && low < high; ++i) {
            const double mid = low + (high - low) / 2;
            // Stops once no double lies between the two bounds, usually long before 200 rounds.
            if (mid <= low || mid >= high) break;
            (TiltBaker::AreaBelow(_polygon, mid) < target ? low : high) = mid;
        }
        return low + (high - low) / 2;
    }

    const TiltBaker::Polygon& _polygon;
    std::vector<double> _levels;
    std::vector<double> _areas;
};

} // namespace

// Counts intervals, not entries: a range of 180 in steps of 0.5 gives 360, and a range of 0 gives
// 0. The tolerance accepts steps such as 0.1 that binary fractions cannot hold exactly, while 1 /
// 0.3 = 3.33 is refused. A quotient that overflows to infinity fails the size limit.
std::optional<int> TiltBaker::StepCount(double range, double step) {
    if (!std::isfinite(range) || !std::isfinite(step) || range < 0 || step <= 0) return std::nullopt;
    const double steps = range / step;
    const double whole = std::round(steps);
    if (std::abs(steps - whole) > 1e-9 * std::max(1.0, steps) || whole > kMaxSteps) return std::nullopt;
    return static_cast<int>(whole);
}

// Returns the first problem found, or nothing when the settings can be baked. The single values
// are checked before the divisions, so the message names the actual cause.
std::optional<std::string> TiltBaker::CheckSettings(const Settings& settings) {
    if (!std::isfinite(settings.maxAngle) || settings.maxAngle < 0 || settings.maxAngle > 180)
        return fmt::format("the largest angle {0} is not between 0 and 180 degrees", settings.maxAngle);
    if (!std::isfinite(settings.angleStep) || settings.angleStep <= 0)
        return fmt::format("the angle step {0} is not a positive number", settings.angleStep);
    if (!std::isfinite(settings.fillStep) || settings.fillStep <= 0 || settings.fillStep > 1)
        return fmt::format("the fill step {0} is not a number in (0, 1]", settings.fillStep);
    if (!StepCount(2 * settings.maxAngle, settings.angleStep))
        return fmt::format("the angle step {0} does not divide -{1}..{1} degrees", settings.angleStep,
                           settings.maxAngle);
    if (!StepCount(1, settings.fillStep))
        return fmt::format("the fill step {0} does not divide 0..1", settings.fillStep);
    return std::nullopt;
}

engine::Result<TiltBaker::Polygon> TiltBaker::ReadOutline(std::string_view json) {
    const auto fail = [](std::string message) { return engine::Error{std::move(message)}; };
    const auto root = engine::json::Parse(json, "outline file");
    if (!root) return fail("not JSON");
    const auto points = root->Member("outline").AsArray();
    if (!points) return fail("no \"outline\" array");
    Polygon polygon;
    for (std::size_t i = 0; i < points->size(); ++i) {
        const engine::json::Value& point = (*points)[i];
        const auto x = point.At(0).AsNumber();
        const auto y = point.At(1).AsNumber();
        if (point.Size() != 2 || !x || !y || !std::isfinite(*x) || !std::isfinite(*y))
            return fail(fmt::format("outline point {0} is not [x, y]", i));
        polygon.push_back({*x, *y});
    }
    // A repeated closing point is dropped, since the area code joins the last point to the first
    // itself.
    if (polygon.size() > 1 && polygon.front().x == polygon.back().x && polygon.front().y == polygon.back().y)
        polygon.pop_back();
    if (polygon.size() < 3) return fail("the outline has fewer than 3 points");
    // Points on one line stop here. A positive area also means the shape has some height at any
    // tilt, which Bake divides by.
    if (!(Area(polygon) > 0)) return fail("the outline encloses no area");
    return polygon;
}

// Turns counter-clockwise about the origin with y upwards: (1, 0) by 90 degrees becomes (0, 1).
TiltBaker::Polygon TiltBaker::Rotate(const Polygon& polygon, double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    Polygon turned;
    turned.reserve(polygon.size());
    for (const auto& p : polygon)
        turned.push_back({p.x * c - p.y * s, p.x * s + p.y * c});
    return turned;
}

double TiltBaker::Area(const Polygon& polygon) {
    double twice = 0;
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
        const Point& p = polygon[i];
        const Point& q = polygon[(i + 1) % n];
        twice += p.x * q.y - q.x * p.y;
    }
    // The sign depends on the winding direction, so either order of points is accepted.
    return std::abs(twice) / 2;
}

double TiltBaker::AreaBelow(const Polygon& polygon, double level) {
    // Sutherland-Hodgman against y <= level, summing the shoelace as the clipped points come out;
    // the bridges a concave outline leaves along the line enclose nothing.
    double twice = 0;
    bool any = false;
    Point first, last;
    auto emit = [&](Point p) {
        if (any)
            twice += last.x * p.y - p.x * last.y;
        else
            first = p;
        last = p;
        any = true;
    };
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point& previous = polygon[(i + n - 1) % n];
        const Point& current = polygon[i];
        // A vertex exactly on the line counts as inside, so the highest vertex's level keeps the
        // whole outline.
        const bool previousInside = previous.y <= level;
        const bool currentInside = current.y <= level;
        if (previousInside != currentInside) {
            // The two ends lie on different sides, so their heights differ and the divisor is not
            // zero. The crossing goes out before the current vertex to keep the points in outline
            // order.
            const double t = (level - previous.y) / (current.y - previous.y);
            emit({previous.x + t * (current.x - previous.x), level});
        }
        if (currentInside) emit(current);
    }
    if (!any) return 0;
    // Closes the clipped shape from its last point back to its first.
    twice += last.x * first.y - first.x * last.y;
    return std::abs(twice) / 2;
}

// The height is a fraction of the shape's own extent, measured from its lowest point. A fill
// outside 0..1 is clamped, and a flat shape gives 0.
double TiltBaker::HeightForFill(const Polygon& polygon, double fill) {
    const AreaCurve curve(polygon);
    const double extent = curve.Top() - curve.Bottom();
    if (!(extent > 0)) return 0;
    return (curve.LevelFor(std::clamp(fill, 0.0, 1.0) * curve.Total()) - curve.Bottom()) / extent;
}

AreaTable TiltBaker::Bake(const Polygon& outline, const Settings& settings) {
    // Settings must have passed CheckSettings: zero entries would make the fill below 0 / 0. Both
    // counts are intervals and the loops include both ends, so 90 degrees in steps of 1 gives 181
    // rows.
    const int rows = StepCount(2 * settings.maxAngle, settings.angleStep).value_or(0);
    const int entries = StepCount(1, settings.fillStep).value_or(0);
    AreaTable table;
    table.startRotateAngle = static_cast<float>(-settings.maxAngle);
    table.deltaRotateAngle = static_cast<float>(settings.angleStep);
    for (int i = 0; i <= rows; ++i) {
        // Multiplied out for each row rather than summed, so rounding does not build up. Rotate
        // gets the negated angle because positive tilts are clockwise in the table.
        const double angle = -settings.maxAngle + i * settings.angleStep;
        const Polygon turned = Rotate(outline, -angle);
        const AreaCurve curve(turned);
        const double extent = curve.Top() - curve.Bottom();
        ResultData row;
        row.startPercentInData = 0;
        row.deltaPercentInData = static_cast<float>(settings.fillStep);
        for (int j = 0; j <= entries; ++j) {
            // Dividing by the count makes the last fill exactly 1, so its level is the top of the
            // shape and its height 1.
            const double fill = static_cast<double>(j) / entries;
            const double level = curve.LevelFor(fill * curve.Total());
            row.data.push_back({static_cast<float>(std::clamp((level - curve.Bottom()) / extent, 0.0, 1.0))});
        }
        table.data.push_back(std::move(row));
    }
    return table;
}

// The header takes its steps and first angle from the settings, while the rows come from the
// table, so pass the settings the table was baked with. The source name stands on a line of its
// own and must not contain a line break.
std::string TiltBaker::Write(const AreaTable& table, const Settings& settings, std::string_view source) {
    std::string text = fmt::format(
        "# Tilt table of {0}, made by decant-tilt-bake; bake it again instead of editing it.\n"
        "# One row per tilt (clockwise positive): its first fill, its fill step, then the liquid\n"
        "# surface's height as a fraction of the tilted bottle's height at each fill.\n"
        "source {0}\n"
        "reverseUpDown 0\n"
        "deltaAngle {1}\n"
        "deltaPercent {2}\n"
        "angles {3} {1}\n",
        source, settings.angleStep, settings.fillStep, -settings.maxAngle);
    for (const ResultData& row : table.data) {
        text += fmt::format("row {0} {1}", row.startPercentInData, row.deltaPercentInData);
        for (const auto& entry : row.data)
            text += fmt::format(" {0:.6f}", entry.percentInTexture);
        text += '\n';
    }
    return text;
}

} // namespace decant
