/*
 * Builds row profiles from polygons or boxes, combines them and turns them into triangles. The
 * rows are kept in order of rising y, and the lookup, area and triangle code rely on that.
 * Operations that reshape a profile return a new one, and fewer than two rows count as empty.
 * Growing goes through the outline: it is extracted, pushed out by GrowOutline and measured again
 * by OfPolygon. ToBands first merges rows as far as FitOf allows, then cuts each band to the box
 * before making triangles.
 */
#include "presentation/TightMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace decant {
namespace {

using engine::Vec2;

// Heights closer than this are one row: a sliver band would only add triangles.
constexpr float kSameHeight = 1e-6f;

// unique compares only neighbours, so the sort has to come first. It also means that the lowest
// height of a close group is the one kept.
void SortUnique(std::vector<float>& heights) {
    std::ranges::sort(heights);
    const auto end = std::unique(heights.begin(), heights.end(),
                                 [](float a, float b) { return std::fabs(a - b) <= kSameHeight; });
    heights.erase(end, heights.end());
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Twice the signed area: positive when the outline winds counter-clockwise.
float TwiceArea(const std::vector<Vec2>& outline) {
    // Each edge adds the cross product of its two ends. The unit square (0,0), (1,0), (1,1), (0,1)
    // sums to 2, and to -2 in the opposite order.
    float sum = 0.0f;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
        sum += outline[j].x * outline[i].y - outline[i].x * outline[j].y;
    return sum;
}

// Turns the edge a quarter to its right, which points out of a counter-clockwise outline: edge (1,
// 0) gives (0, -1). A winding of -1 flips it for a clockwise one. An edge without length has no
// direction and gives a zero vector instead of a division by zero.
Vec2 OutwardNormal(Vec2 a, Vec2 b, float winding) {
    const Vec2 edge = b - a;
    const float length = edge.Length();
    if (length <= 0.0f) return {};
    return Vec2{edge.y, -edge.x} * (winding / length);
}

} // namespace

RowProfile RowProfile::OfPolygon(const std::vector<Vec2>& polygon) {
    if (polygon.size() < 3) return {};
    std::vector<float> heights;
    heights.reserve(polygon.size());
    for (const Vec2 p : polygon)
        heights.push_back(p.y);
    SortUnique(heights);
    std::vector<Row> rows;
    rows.reserve(heights.size());
    for (const float y : heights) {
        // Starts inverted, so that the first edge in reach sets both ends. For the polygon (0,0),
        // (4,0), (4,2), (0,4) the row at y = 2 gets x = 4 from the corner and x = 0 halfway along
        // the left edge.
        float left = std::numeric_limits<float>::max();
        float right = std::numeric_limits<float>::lowest();
        for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            const Vec2 a = polygon[j];
            const Vec2 b = polygon[i];
            const float low = std::min(a.y, b.y);
            const float high = std::max(a.y, b.y);
            // The tolerance matters because SortUnique may have merged a corner's height into one
            // slightly lower; that corner must still count for the row.
            if (y < low - kSameHeight || y > high + kSameHeight) continue;
            // A flat edge or one only touching this height counts with both of its ends in reach.
            const float t = high - low > kSameHeight ? std::clamp((y - a.y) / (b.y - a.y), 0.0f, 1.0f) : 0.0f;
            const float x = Lerp(a.x, b.x, t);
            const float other = high - low > kSameHeight ? x : b.x;
            left = std::min({left, x, other});
            right = std::max({right, x, other});
        }
        rows.push_back({y, left, right});
    }
    return RowProfile(std::move(rows));
}

RowProfile RowProfile::OfBox(Vec2 min, Vec2 max) {
    // Written as negated comparisons so that a NaN bound also gives an empty profile.
    if (!(max.x > min.x) || !(max.y > min.y)) return {};
    return RowProfile({{min.y, min.x, max.x}, {max.y, min.x, max.x}});
}

std::vector<float> RowProfile::Heights() const {
    std::vector<float> heights;
    heights.reserve(_rows.size());
    for (const Row& row : _rows)
        heights.push_back(row.y);
    return heights;
}

std::optional<RowProfile::Span> RowProfile::SpanAt(float y) const {
    if (_rows.empty() || y < _rows.front().y || y > _rows.back().y) return std::nullopt;
    // The first row at or above y; the range check before it ensures that there is one. With rows
    // 0..4 at y = 0 and 0..2 at y = 2, y = 1 gives t = 0.5 and the span 0..3.
    const auto above = std::ranges::lower_bound(_rows, y, {}, &Row::y);
    if (above == _rows.begin()) return Span{above->left, above->right};
    const Row& high = *above;
    const Row& low = *(above - 1);
    const float t = high.y > low.y ? (y - low.y) / (high.y - low.y) : 0.0f;
    return Span{Lerp(low.left, high.left, t), Lerp(low.right, high.right, t)};
}

RowProfile RowProfile::Union(const RowProfile& other) const {
    if (other._rows.empty()) return *this;
    if (_rows.empty()) return other;
    std::vector<float> heights = Heights();
    const std::vector<float> theirs = other.Heights();
    heights.insert(heights.end(), theirs.begin(), theirs.end());
    SortUnique(heights);
    std::vector<Row> rows;
    rows.reserve(heights.size());
    for (const float y : heights) {
        const std::optional<Span> mine = SpanAt(y);
        const std::optional<Span> their = other.SpanAt(y);
        if (mine && their) {
            rows.push_back({y, std::min(mine->left, their->left), std::max(mine->right, their->right)});
        } else {
            // Each kept height is an original height of one of the two profiles, so at least one
            // span exists here. Where the profiles leave a vertical gap between them, no row falls
            // inside it and straight sides join the rows on either side.
            const Span only = mine ? *mine : *their;
            rows.push_back({y, only.left, only.right});
        }
    }
    return RowProfile(std::move(rows));
}

RowProfile RowProfile::Clipped(Vec2 min, Vec2 max) const {
    if (Empty() || !(max.x > min.x) || !(max.y > min.y)) return {};
    // Rows where an edge of the profile crosses a side of the box, so each clamped edge stays
    // straight between rows.
    std::vector<float> heights = Heights();
    // Gives the result rows on the box's bottom and top, where SpanAt interpolates the profile;
    // without them it would end at the nearest row inside.
    heights.push_back(min.y);
    heights.push_back(max.y);
    for (std::size_t i = 1; i < _rows.size(); ++i) {
        const Row& a = _rows[i - 1];
        const Row& b = _rows[i];
        for (const float side : {min.x, max.x}) {
            for (const auto& [from, to] : {std::pair{a.left, b.left}, std::pair{a.right, b.right}}) {
                // Negative only when the two ends lie strictly on opposite sides, so to - from
                // cannot be zero in the division. An edge from x = -1 at y = 0 to x = 3 at y = 2
                // crosses the side x = 0 at t = 0.25, which adds a row at y = 0.5.
                if ((from - side) * (to - side) < 0.0f)
                    heights.push_back(Lerp(a.y, b.y, (side - from) / (to - from)));
            }
        }
    }
    SortUnique(heights);
    std::vector<Row> rows;
    for (const float y : heights) {
        if (y < min.y || y > max.y) continue;
        const std::optional<Span> span = SpanAt(y);
        if (!span) continue;
        // A row wholly beside the box collapses to zero width on the nearer side.
        const float left = std::clamp(span->left, min.x, max.x);
        const float right = std::clamp(span->right, min.x, max.x);
        rows.push_back({y, left, std::max(left, right)});
    }
    if (rows.size() < 2) return {};
    return RowProfile(std::move(rows));
}

std::vector<Vec2> RowProfile::Outline() const {
    std::vector<Vec2> outline;
    outline.reserve(_rows.size() * 2);
    for (const Row& row : _rows)
        outline.push_back({row.right, row.y});
    for (auto row = _rows.rbegin(); row != _rows.rend(); ++row)
        outline.push_back({row->left, row->y});
    return outline;
}

RowProfile RowProfile::Grown(float distance) const {
    if (Empty()) return *this;
    // Widening the rows in place would not do: the pushed corners land at new heights, so the
    // grown outline has to be measured afresh.
    return OfPolygon(GrowOutline(Outline(), distance));
}

bool RowProfile::Contains(Vec2 point) const {
    const std::optional<Span> span = SpanAt(point.y);
    return span && point.x >= span->left && point.x <= span->right;
}

float RowProfile::Area() const {
    float area = 0.0f;
    for (std::size_t i = 1; i < _rows.size(); ++i) {
        const Row& a = _rows[i - 1];
        const Row& b = _rows[i];
        // The trapezoid between two rows: widths 4 and 2 at a height difference of 2 add 0.5 * 6 *
        // 2 = 6.
        area += 0.5f * ((a.right - a.left) + (b.right - b.left)) * (b.y - a.y);
    }
    return area;
}

RowProfile::Triangles RowProfile::ToTriangles() const {
    Triangles out;
    if (Empty()) return out;
    out.positions.reserve(_rows.size() * 2);
    for (const Row& row : _rows) {
        // Row r puts its left end at index 2r and its right end at 2r + 1. The index arithmetic
        // below depends on this layout; the first pair of rows gives 0, 1, 3 and 0, 3, 2.
        out.positions.push_back({row.left, row.y});
        out.positions.push_back({row.right, row.y});
    }
    out.indices.reserve((_rows.size() - 1) * 6);
    for (std::size_t i = 1; i < _rows.size(); ++i) {
        const auto lowLeft = static_cast<std::uint16_t>(2 * (i - 1));
        const auto lowRight = static_cast<std::uint16_t>(lowLeft + 1);
        const auto highLeft = static_cast<std::uint16_t>(lowLeft + 2);
        const auto highRight = static_cast<std::uint16_t>(lowLeft + 3);
        for (const std::uint16_t index : {lowLeft, lowRight, highRight, lowLeft, highRight, highLeft})
            out.indices.push_back(index);
    }
    return out;
}

namespace {

// How the straight sides from row i to row j sit against the rows between: `in` is how far they
// must move out to hold every row (the left side may not pass right of a row's left end, the right
// side the reverse), `out` how far past a row they already reach.
struct Fit {
    float in = 0.0f;
    float out = 0.0f;
};

Fit FitOf(const std::vector<RowProfile::Row>& rows, std::size_t i, std::size_t j) {
    Fit fit;
    const RowProfile::Row& a = rows[i];
    const RowProfile::Row& b = rows[j];
    for (std::size_t k = i + 1; k < j; ++k) {
        const float t = (rows[k].y - a.y) / (b.y - a.y);
        // A positive gap means that the straight side cuts into the row, a negative one that it
        // passes outside. With both left ends at 0 and a row halfway at -1 the gap is 1 and raises
        // `in`; a row at +1 raises `out` instead. Neighbouring rows have nothing between them and
        // give zero for both.
        for (const float gap :
             {Lerp(a.left, b.left, t) - rows[k].left, rows[k].right - Lerp(a.right, b.right, t)}) {
            fit.in = std::max(fit.in, gap);
            fit.out = std::max(fit.out, -gap);
        }
    }
    return fit;
}

// The convex polygon cut to one side of a line: keeps the points where inside(p) >= 0.
template <typename Inside, typename Cross>
std::vector<Vec2> CutBy(const std::vector<Vec2>& polygon, Inside inside, Cross cross) {
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 a = polygon[i];
        const Vec2 b = polygon[(i + 1) % polygon.size()];
        const float da = inside(a);
        const float db = inside(b);
        if (da >= 0.0f) out.push_back(a);
        // The signs differ here, so da - db is not zero. Distances of 1 and -3 put the crossing at
        // t = 0.25 from a to b.
        if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(cross(a, b, da / (da - db)));
    }
    return out;
}

// Cuts by the four sides in turn, each pass working on the result of the one before. A polygon
// wholly outside one side becomes empty and stays so.
std::vector<Vec2> CutToBox(std::vector<Vec2> polygon, Vec2 min, Vec2 max) {
    const auto at = [](Vec2 a, Vec2 b, float t) { return Vec2{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; };
    polygon = CutBy(
        polygon, [&](Vec2 p) { return p.x - min.x; }, at);
    polygon = CutBy(
        polygon, [&](Vec2 p) { return max.x - p.x; }, at);
    polygon = CutBy(
        polygon, [&](Vec2 p) { return p.y - min.y; }, at);
    return CutBy(
        polygon, [&](Vec2 p) { return max.y - p.y; }, at);
}

} // namespace

RowProfile::Triangles RowProfile::ToBands(float maxPush, Vec2 min, Vec2 max) const {
    Triangles out;
    if (Empty()) return out;
    std::size_t i = 0;
    while (i + 1 < _rows.size()) {
        std::size_t j = i + 1;
        const auto tight = [&](std::size_t end) {
            const Fit fit = FitOf(_rows, i, end);
            return fit.in <= maxPush && fit.out <= maxPush;
        };
        // Greedy: the band grows row by row and stops at the first end row that breaks the limit,
        // without trying later ones. It starts with two neighbouring rows, which fit exactly, so
        // each pass advances by at least one row.
        while (j + 1 < _rows.size() && tight(j + 1))
            ++j;
        // The larger need of the two sides, applied to both, so the side that needed less moves
        // out just as far.
        const float push = FitOf(_rows, i, j).in;
        const Row& a = _rows[i];
        const Row& b = _rows[j];
        const std::vector<Vec2> band = CutToBox(
            {{a.left - push, a.y}, {a.right + push, a.y}, {b.right + push, b.y}, {b.left - push, b.y}}, min,
            max);
        // A fan over the cut band, which stays convex.
        if (band.size() >= 3 && out.positions.size() + band.size() <= 65536) {
            const auto first = static_cast<std::uint16_t>(out.positions.size());
            out.positions.insert(out.positions.end(), band.begin(), band.end());
            // Four corners give the triangles 0, 1, 2 and 0, 2, 3; a band with further corners
            // from the cut adds one triangle for each.
            for (std::size_t k = 1; k + 1 < band.size(); ++k) {
                for (const std::size_t index : {std::size_t{0}, k, k + 1})
                    out.indices.push_back(static_cast<std::uint16_t>(first + index));
            }
        }
        // The next band starts on the row where this one ended, so the two meet at the same
        // height.
        i = j;
    }
    return out;
}

std::vector<Vec2> GrowOutline(const std::vector<Vec2>& outline, float distance) {
    // A distance of zero, below zero or NaN returns the outline unchanged.
    if (outline.size() < 3 || !(distance > 0.0f)) return outline;
    const float winding = TwiceArea(outline) >= 0.0f ? 1.0f : -1.0f;
    const std::size_t count = outline.size();
    std::vector<Vec2> grown;
    grown.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Vec2 before = outline[(i + count - 1) % count];
        const Vec2 here = outline[i];
        const Vec2 after = outline[(i + 1) % count];
        const Vec2 n1 = OutwardNormal(before, here, winding);
        const Vec2 n2 = OutwardNormal(here, after, winding);
        Vec2 mitre = n1 + n2;
        const float length = mitre.Length();
        if (length <= 1e-6f) {
            // A point where the outline doubles back: push it along either edge's normal.
            grown.push_back(here + (n1.Length() > 0.0f ? n1 : n2) * distance);
            continue;
        }
        mitre = mitre * (1.0f / length);
        // The mitre reaches each edge's offset line; a very sharp corner is held to four times.
        const float cosine = std::max(mitre.x * n1.x + mitre.y * n1.y, 0.25f);
        grown.push_back(here + mitre * (distance / cosine));
    }
    return grown;
}

} // namespace decant
