#pragma once
// The difficulty table: bands of bottle counts, each with its label, in ascending order of
// bottleCount. A count is labelled by the first band whose bottleCount is at least the count, and a
// count past the last band by the last band. Plain data, so the game and the tools label alike.

#include "core/LevelDifficult.h"

#include <optional>
#include <span>

namespace decant {

// One band: every bottle count up to bottleCount (and above the band before) has this label.
struct BottleToDifficult {
    int bottleCount = 0;
    LevelDifficult difficult = LevelDifficult::Easy;
};

// Nothing for an empty table: the caller decides what that means.
std::optional<LevelDifficult> DifficultFor(std::span<const BottleToDifficult> table, int bottleCount);

} // namespace decant
