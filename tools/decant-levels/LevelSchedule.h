#pragma once
// What the shipped level set asks of each level index: its shape (bottles, colours, how the
// colours are dealt) and a difficulty window, given as quantiles of the difficulty of random
// solvable levels of that shape (so that 0.9 means "harder than nine in ten such levels").
//
// The set rises in cycles of ten levels: the first level of a cycle is a relief level (one bottle
// fewer, an easy deal), the other nine climb from easy to hard. The bottle count grows slowly, from
// 3 at level 0 to 14 at level 320; from level 400 each cycle climbs from 11 to 14 bottles. The
// first ten levels are a gentle start for a first-time player: 3, then 4, then 5 bottles.

#include <compare>
#include <string>

namespace decant {

enum class LevelFill {
    // Colour bottles filled to the fill line, the empty bottles last (the usual board).
    Packed,
    // Every quarter dropped into any bottle with room, so bottles start at different heights.
    Spread,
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
};

class LevelSchedule {
public:
    LevelSchedule() = delete;

    static constexpr int kMinBottles = 3;
    static constexpr int kMaxBottles = 14;
    static constexpr int kPaletteSize = 12;
    static constexpr int kCycle = 10;

    static LevelTarget For(int index);
    // The bottle count of the climbing levels of `index`'s cycle.
    static int BaseBottles(int index);
};

} // namespace decant
