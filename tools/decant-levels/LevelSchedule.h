#pragma once
// What the shipped level set asks of each level index: its shape (bottles, colours, how the
// colours are dealt) and a difficulty window, given as quantiles of the difficulty of random
// solvable levels of that shape (so that 0.9 means "harder than nine in ten such levels") or, for
// the late levels, as a score to aim at.
//
// The set rises in cycles of ten levels: the first level of a cycle is a relief level (one bottle
// fewer, an easy deal), the other nine climb from easy to hard. The bottle count grows slowly, from
// 3 at level 0 to 14 at level 320. The first ten levels are a gentle start for a first-time
// player: 3, then 4, then 5 bottles.
//
// From level 400 the board is as large as the game lays out, so the climb is held by the score
// itself: each climbing level aims at a score that rises with its place in the cycle and, from one
// cycle to the next, up to level 1000 (and stays there after it). The harder the aim, the harder
// the deal asked for: past kSplitFrom every colour is dealt as single quarters (no quarter lies on
// its own colour, so no pour moves two at once), and past kOneSpareFrom the twelve colours get
// thirteen bottles, one spare instead of two. The late levels also ask for a shortest solution of
// a length that rises with the cycle.

#include <compare>
#include <optional>
#include <string>

namespace decant {

enum class LevelFill {
    // Colour bottles filled to the fill line, the empty bottles last (the usual board).
    Packed,
    // Every quarter dropped into any bottle with room, so bottles start at different heights.
    Spread,
    // As Packed, but no quarter lies on a quarter of its own colour: every layer is one quarter,
    // the finest a level file can split the colours.
    Split,
};

struct LevelShape {
    int bottles = 0;
    int colors = 0;
    LevelFill fill = LevelFill::Packed;

    auto operator<=>(const LevelShape&) const = default;
    std::string Name() const;
};

struct LevelTarget {
    LevelShape shape;
    // The difficulty window, as quantiles in [0, 1] of the shape's difficulty distribution.
    double lowQuantile = 0;
    double highQuantile = 1;
    // When set, the window is this score plus or minus kScoreHalfWidth instead, and the quantiles
    // are not used.
    std::optional<double> score;
    // The shortest solution's length it asks for, at least (0: any).
    int minMoves = 0;

    static constexpr double kScoreHalfWidth = 4;
};

class LevelSchedule {
public:
    LevelSchedule() = delete;

    static constexpr int kMinBottles = 3;
    static constexpr int kMaxBottles = 14;
    static constexpr int kPaletteSize = 12;
    static constexpr int kCycle = 10;
    // The first level whose climb aims at a score, and the level from which that aim stops rising.
    static constexpr int kLateStart = 400;
    static constexpr int kLateEnd = 1000;
    // The aims from which a climbing level deals split colours, and one spare bottle only.
    static constexpr double kSplitFrom = 74;
    static constexpr double kOneSpareFrom = 90;

    static LevelTarget For(int index);
    // The bottle count of the climbing levels of `index`'s cycle (before the late levels, whose
    // count follows the aim).
    static int BaseBottles(int index);
    // The late climb's aim at `position` (1 to kCycle - 1) of the cycle that holds `index`; the
    // cycle's start counts, so that one cycle climbs against one aim.
    static double LateScore(int index, int position);
};

} // namespace decant
