#pragma once
// One picture of a board's contents for the move history: per bottle, in the board's bottle order,
// its whole contents list (coloured layers bottom first, then the blank layer). A plain value:
// ColorData copies are clones, so copying a snapshot shares nothing with the bottles or with
// other snapshots. Two snapshots are equal when they have as many bottles and every pair of bottle
// lists holds the same records (same ColorObject by identity, same weight) in the same order.

#include "core/ColorData.h"

#include <vector>

namespace decant {

using BottleSnapshot = std::vector<ColorData>;
using BoardSnapshot = std::vector<BottleSnapshot>;

} // namespace decant
