#include "LevelSchedule.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

namespace decant {
namespace {

// The first level with each bottle count, from 3 bottles up: quick steps while the board is
// small, longer stretches as each new bottle makes the board harder to read.
constexpr std::array<int, 12> kFirstLevelWithBottles = {0, 1, 5, 20, 40, 65, 95, 130, 170, 215, 265, 320};
// From here on each cycle climbs through the upper counts instead of staying at the largest.
constexpr int kLateStart = 400;
constexpr std::array<int, LevelSchedule::kCycle> kLateBottles = {11, 12, 12, 13, 13, 13, 14, 14, 14, 14};

// The opening levels, one row each: bottles, colours, fill, window.
struct Opening {
    int bottles;
    int colors;
    LevelFill fill;
    double low;
    double high;
};
constexpr std::array<Opening, 10> kOpening = {{
    {3, 2, LevelFill::Spread, 0.0, 0.3},
    {4, 2, LevelFill::Packed, 0.0, 0.2},
    {4, 2, LevelFill::Packed, 0.1, 0.4},
    {4, 2, LevelFill::Packed, 0.3, 0.6},
    {4, 2, LevelFill::Packed, 0.5, 0.8},
    {5, 3, LevelFill::Packed, 0.0, 0.2},
    {5, 3, LevelFill::Packed, 0.1, 0.3},
    {5, 3, LevelFill::Packed, 0.2, 0.4},
    {5, 3, LevelFill::Packed, 0.3, 0.5},
    {5, 3, LevelFill::Packed, 0.4, 0.6},
}};

// Quantile windows by position in a cycle: the relief level, then a climb from easy to hard.
// While the bottle count stays, the whole climb drifts upwards, so that the last cycles with a
// count lead into the first ones with the next count instead of meeting them with a step.
constexpr double kReliefHigh = 0.25;
constexpr double kClimbFirst = 0.1;
constexpr double kClimbRise = 0.45;
constexpr double kStretchRise = 0.4;
constexpr double kLateClimbFirst = 0.15;
constexpr double kLateClimbRise = 0.75;
constexpr double kHalfWidth = 0.1;

// How far `index` is through the levels with its bottle count, in [0, 1).
double StretchProgress(int index) {
    int start = 0;
    int end = kLateStart;
    for (const int first : kFirstLevelWithBottles) {
        if (index < first) {
            end = first;
            break;
        }
        start = first;
    }
    return static_cast<double>(index - start) / (end - start);
}

} // namespace

std::string LevelShape::Name() const {
    return fmt::format("{0} bottles, {1} colours, {2}", bottles, colors,
                       fill == LevelFill::Packed ? "packed" : "spread");
}

int LevelSchedule::BaseBottles(int index) {
    if (index >= kLateStart) return kLateBottles[static_cast<std::size_t>(index % kCycle)];
    int bottles = kMinBottles;
    for (std::size_t i = 0; i < kFirstLevelWithBottles.size(); ++i)
        if (index >= kFirstLevelWithBottles[i]) bottles = kMinBottles + static_cast<int>(i);
    return bottles;
}

LevelTarget LevelSchedule::For(int index) {
    if (index >= 0 && index < static_cast<int>(kOpening.size())) {
        const Opening& row = kOpening[static_cast<std::size_t>(index)];
        return {{row.bottles, row.colors, row.fill}, row.low, row.high};
    }
    const int position = index % kCycle;
    int bottles = BaseBottles(index);
    LevelTarget target;
    if (position == 0) {
        // The late cycles already start low; earlier ones drop a bottle for the relief level.
        if (index < kLateStart) bottles = std::max(4, bottles - 1);
        target.lowQuantile = 0;
        target.highQuantile = kReliefHigh;
    } else {
        const double climb = static_cast<double>(position - 1) / (kCycle - 2);
        const double centre = index >= kLateStart
                                  ? kLateClimbFirst + kLateClimbRise * climb
                                  : kClimbFirst + kClimbRise * climb + kStretchRise * StretchProgress(index);
        target.lowQuantile = std::max(0.0, centre - kHalfWidth);
        target.highQuantile = std::min(1.0, centre + kHalfWidth);
    }
    target.shape = {bottles, bottles - 2, LevelFill::Packed};
    return target;
}

} // namespace decant
