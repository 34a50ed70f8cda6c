#include "game/OutlineDistanceField.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace decant {
namespace {

using engine::Vec2;

// The indices of the sorted values within [low, high], one wider on each side so that rounding in
// the bounds never leaves out a pixel that is within reach.
std::pair<std::size_t, std::size_t> Within(const std::vector<float>& values, float low, float high) {
    const auto begin = std::lower_bound(values.begin(), values.end(), low);
    const auto end = std::upper_bound(begin, values.end(), high);
    const auto first = static_cast<std::size_t>(begin - values.begin());
    const auto last = static_cast<std::size_t>(end - values.begin());
    return {first > 0 ? first - 1 : 0, std::min(values.size(), last + 1)};
}

// Lowers the nearest squared distance of every pixel within band of the edge from a to b. A pixel
// within band has its nearest point of the edge within band of its row and of its column, so each
// row only needs the columns around the part of the edge that lies within band of it.
void Reach(Vec2 a, Vec2 b, const PixelCentres& centres, float band, std::vector<float>& nearest) {
    const Vec2 edge = b - a;
    const std::size_t width = centres.columns.size();
    const auto [rowBegin, rowEnd] =
        Within(centres.rows, std::min(a.y, b.y) - band, std::max(a.y, b.y) + band);
    for (std::size_t row = rowBegin; row < rowEnd; ++row) {
        const float y = centres.rows[row];
        float left = std::min(a.x, b.x);
        float right = std::max(a.x, b.x);
        if (edge.y != 0.0f) {
            const float from = std::clamp((y - band - a.y) / edge.y, 0.0f, 1.0f);
            const float to = std::clamp((y + band - a.y) / edge.y, 0.0f, 1.0f);
            left = std::min(a.x + edge.x * from, a.x + edge.x * to);
            right = std::max(a.x + edge.x * from, a.x + edge.x * to);
        }
        const auto [columnBegin, columnEnd] = Within(centres.columns, left - band, right + band);
        float* line = nearest.data() + row * width;
        for (std::size_t column = columnBegin; column < columnEnd; ++column) {
            const float squared =
                OutlineDistanceField::EdgeDistanceSquared(a, b, {centres.columns[column], y});
            line[column] = std::min(line[column], squared);
        }
    }
}

// Negates the values of one row where the pixel is inside: an odd number of edges cross the row to
// its right.
void SignRow(const std::vector<Vec2>& outline, const std::vector<float>& columns, float y,
             std::vector<float>& crossings, float* line) {
    crossings.clear();
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Vec2 a = outline[j];
        const Vec2 b = outline[i];
        if ((a.y > y) != (b.y > y)) crossings.push_back(OutlineDistanceField::CrossingX(a, b, y));
    }
    std::sort(crossings.begin(), crossings.end());
    std::size_t passed = 0;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        while (passed < crossings.size() && crossings[passed] <= columns[column])
            ++passed;
        if ((crossings.size() - passed) % 2 == 1) line[column] = -line[column];
    }
}

} // namespace

OutlineDistanceField OutlineDistanceField::Measure(const std::vector<Vec2>& outline, PixelCentres centres,
                                                   float band) {
    const std::size_t width = centres.columns.size();
    const std::size_t height = centres.rows.size();
    std::vector<float> values(width * height, band * band);
    if (outline.size() < 3) return {std::move(centres), std::move(values)};
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
        Reach(outline[j], outline[i], centres, band, values);
    for (float& value : values)
        value = std::sqrt(value);
    std::vector<float> crossings;
    for (std::size_t row = 0; row < height; ++row)
        SignRow(outline, centres.columns, centres.rows[row], crossings, values.data() + row * width);
    return {std::move(centres), std::move(values)};
}

OutlineDistanceField::OutlineDistanceField(PixelCentres centres, std::vector<float> values)
    : _centres(std::move(centres)), _values(std::move(values)) {
    _values.resize(_centres.columns.size() * _centres.rows.size(), 0.0f);
}

} // namespace decant
