#pragma once
// The tilt table of one bottle shape: for a tilt angle (degrees, clockwise positive) and a filled
// fraction of the whole bottle, the liquid surface's height as a fraction of the tilted bottle's
// vertical extent. Lookups are bilinear, clamp to the nearest row or entry outside the table and
// never allocate; an empty table or row answers the fill fraction itself (the upright answer).
//
// Text form (assets/bottle/tilt-table.txt, written by tools/decant-tilt-bake), '#' starts a comment:
//   angles <startRotateAngle> <deltaRotateAngle>
//   row <startPercentInData> <deltaPercentInData> <percentInTexture> ...   (one line per angle)
// Optional lines, each at most once, record how the table was made; the lookups do not use them:
//   source <outline file>   reverseUpDown <0|1>   deltaAngle <degrees>   deltaPercent <fraction>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Result.h"

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetRegistry;
}

namespace decant {

struct ResultInAngleData {
    float percentInTexture = 0;
};

// One angle's row: entry j sits at fill startPercentInData + j * deltaPercentInData.
struct ResultData {
    float startPercentInData = 0;
    float deltaPercentInData = 0;
    std::vector<ResultInAngleData> data;
};

// The whole table: row i sits at angle startRotateAngle + i * deltaRotateAngle.
struct AreaTable {
    float startRotateAngle = 0;
    float deltaRotateAngle = 0;
    std::vector<ResultData> data;
};

// The two nodes around a value and how far between them it lies (0 at low, 1 at high). The pointers
// point into the list that was bracketed; both are null when nothing was found.
template <class T> struct NodeData {
    bool found = false;
    const T* low = nullptr;
    const T* high = nullptr;
    float t = 0;
};

class BottleAreaCalculationData : public engine::Asset {
public:
    using engine::Asset::Asset;

    // The table's height for a fill fraction at an angle in the table's convention. Logs
    // "Cannot Find Any Data For: ..." and answers percentInData when the table has no rows.
    virtual float GetHeightPercent(float percentInData, float rotatedAngle) const;
    // Unused at run time; kept as the table's reference direction.
    virtual engine::Vec2 OriginVector() const { return {1.0f, 0.0f}; }

    // The height within one row; percentInData itself when the row is empty.
    float GetPercentInTexture(float percentInData, const ResultData& row) const;

    // Brackets value over nodes placed at start + k * delta. Inside the list: the floor and ceiling
    // nodes and the fraction between them. Outside: the nearest node (halves to even, clamped) with
    // t = 0. A zero step, a NaN position or a non-finite result takes an end node with t = 0: the
    // first node for a zero step or NaN, the matching end for +/- infinity. Empty list: not found.
    template <class T>
    static NodeData<T> GetNodeData(float value, const std::vector<T>& nodes, float start, float delta);

    // The text form above, or an error "line N: ..." on a malformed file: unknown keywords, missing
    // or non-numeric values, non-finite numbers; "no 'angles' line" when that line is missing.
    static engine::Result<AreaTable> ParseTable(std::string_view text);
    // Reads and parses a table file and registers it under the file's stem (e.g. "tilt-table").
    // Logs an error and returns nullptr when the file cannot be read or parsed.
    static BottleAreaCalculationData* Load(engine::AssetRegistry& registry,
                                           const std::filesystem::path& path);

    AreaTable data;
    // How the table was made; not read by the lookups.
    std::string bottleMap;
    bool reverseUpDown = false;
    float deltaAngle = 0;
    float deltaPercent = 0;
};

template <class T>
NodeData<T> BottleAreaCalculationData::GetNodeData(float value, const std::vector<T>& nodes, float start,
                                                   float delta) {
    NodeData<T> result;
    if (nodes.empty()) return result;
    result.found = true;
    const double last = static_cast<double>(nodes.size() - 1);
    auto single = [&](double index) {
        result.low = result.high = &nodes[static_cast<std::size_t>(index)];
        result.t = 0;
        return result;
    };
    if (delta == 0.0f) return single(0);
    const double x = (static_cast<double>(value) - start) / delta;
    if (std::isnan(x)) return single(0);
    if (std::isinf(x)) return single(x > 0 ? last : 0);

    const double lo = std::floor(x);
    const double hi = std::ceil(x);
    if (lo >= 0 && hi <= last) {
        result.low = &nodes[static_cast<std::size_t>(lo)];
        result.high = &nodes[static_cast<std::size_t>(hi)];
        result.t = lo == hi ? 0.0f : static_cast<float>((x - lo) / (hi - lo));
        return result;
    }
    // Outside the list: the nearest node, without extrapolation.
    const double nearest = engine::RoundHalfEven(x);
    return single(nearest < 0 ? 0 : (nearest > last ? last : nearest));
}

} // namespace decant
