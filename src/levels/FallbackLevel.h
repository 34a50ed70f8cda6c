#pragma once
// The level a builder puts up when the level it was asked for cannot be made (an unreadable or
// malformed level file, a bottle-count table without a usable entry): three bottles, the first
// two each holding half a bottle of the palette's first colour, the third empty. One pour solves
// it, so the player is never stuck on a broken level.

#include "levels/BottlesData.h"

#include <vector>

namespace decant {

class ColorObject;

class FallbackLevel {
public:
    FallbackLevel() = delete;

    // Nothing when the palette is empty; halves are fullWeight / 2 (truncated).
    static BottlesData Build(const std::vector<const ColorObject*>& palette, int fullWeight);
};

} // namespace decant
