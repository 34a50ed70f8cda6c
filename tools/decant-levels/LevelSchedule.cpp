#include "LevelSchedule.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>

namespace decant {
namespace {

// The first level with each bottle count, from 3 bottles up: quick steps while the board is
// small, longer stretches as each new bottle makes the board harder to read.
constexpr std::array<int, 12> kFirstLevelWithBottles = {0, 1, 5, 20, 40, 65, 95, 130, 170, 215, 265, 320};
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
constexpr double kHalfWidth = 0.1;

// The late climb's aims: its first and its last climbing level start at these in the first late
// cycle and rise, linearly with the cycle, to the second pair by kLateEnd. The first late cycles
// aim a little above the last cycles before them, where the hardest deals of the largest board
// already climb high; the last ones aim about a quarter higher again, so that with their relief
// levels they average well over 1.2 times the last fifty levels before kLateStart.
constexpr double kLateFirstFrom = 60;
constexpr double kLateLastFrom = 81;
constexpr double kLateFirstTo = 80;
constexpr double kLateLastTo = 97;
// The late levels' shortest solutions, at least: from the usual length on the largest board up by
// two pours by kLateEnd (the palette caps the colours, and with them how long a solution gets).
constexpr int kLateMovesFrom = 38;
constexpr int kLateMovesTo = 40;

// How far the late cycle that holds `index` is on its way to kLateEnd, in [0, 1].
double LateProgress(int index) {
    const int cycle = index - index % LevelSchedule::kCycle;
    return std::clamp(static_cast<double>(cycle - LevelSchedule::kLateStart) /
                          (LevelSchedule::kLateEnd - LevelSchedule::kLateStart),
                      0.0, 1.0);
}

// How far `index` is through the levels with its bottle count, in [0, 1).
double StretchProgress(int index) {
    int start = 0;
    int end = LevelSchedule::kLateStart;
    for (const int first : kFirstLevelWithBottles) {
        if (index < first) {
            end = first;
            break;
        }
        start = first;
    }
    return static_cast<double>(index - start) / (end - start);
}

const char* FillName(LevelFill fill) {
    switch (fill) {
    case LevelFill::Packed:
        return "packed";
    case LevelFill::Spread:
        return "spread";
    case LevelFill::Split:
        return "split";
    }
    return "?";
}

// A late climbing level: the deal follows the aim, from the usual board through split colours to
// one spare bottle.
LevelTarget LateTarget(int index, int position) {
    LevelTarget target;
    const double score = LevelSchedule::LateScore(index, position);
    target.score = score;
    target.minMoves =
        kLateMovesFrom + static_cast<int>(std::lround((kLateMovesTo - kLateMovesFrom) * LateProgress(index)));
    constexpr int colours = LevelSchedule::kPaletteSize;
    if (score >= LevelSchedule::kOneSpareFrom) {
        target.shape = {colours + 1, colours, LevelFill::Split};
    } else {
        target.shape = {LevelSchedule::kMaxBottles, colours,
                        score >= LevelSchedule::kSplitFrom ? LevelFill::Split : LevelFill::Packed};
    }
    return target;
}

} // namespace

std::string LevelShape::Name() const {
    return fmt::format("{0} bottles, {1} colours, {2}", bottles, colors, FillName(fill));
}

int LevelSchedule::BaseBottles(int index) {
    int bottles = kMinBottles;
    for (std::size_t i = 0; i < kFirstLevelWithBottles.size(); ++i)
        if (index >= kFirstLevelWithBottles[i]) bottles = kMinBottles + static_cast<int>(i);
    return bottles;
}

LevelTarget LevelSchedule::For(int index) {
    if (index >= 0 && index < static_cast<int>(kOpening.size())) {
        const Opening& row = kOpening[static_cast<std::size_t>(index)];
        LevelTarget target;
        target.shape = {row.bottles, row.colors, row.fill};
        target.lowQuantile = row.low;
        target.highQuantile = row.high;
        return target;
    }
    const int position = index % kCycle;
    if (index >= kLateStart && position != 0) return LateTarget(index, position);
    int bottles = BaseBottles(index);
    LevelTarget target;
    if (position == 0) {
        bottles = std::max(4, bottles - 1);
        target.lowQuantile = 0;
        target.highQuantile = kReliefHigh;
    } else {
        const double climb = static_cast<double>(position - 1) / (kCycle - 2);
        const double centre = kClimbFirst + kClimbRise * climb + kStretchRise * StretchProgress(index);
        target.lowQuantile = std::max(0.0, centre - kHalfWidth);
        target.highQuantile = std::min(1.0, centre + kHalfWidth);
    }
    target.shape = {bottles, bottles - 2, LevelFill::Packed};
    return target;
}

double LevelSchedule::LateScore(int index, int position) {
    const double progress = LateProgress(index);
    const double first = kLateFirstFrom + (kLateFirstTo - kLateFirstFrom) * progress;
    const double last = kLateLastFrom + (kLateLastTo - kLateLastFrom) * progress;
    const double climb = static_cast<double>(position - 1) / (kCycle - 2);
    return first + (last - first) * climb;
}

} // namespace decant
