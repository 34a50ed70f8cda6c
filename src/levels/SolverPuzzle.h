#pragma once
// From level data to the solver's model: the bridge that lets the solver know nothing of levels.

#include "levels/BottlesData.h"
#include "levels/solver/Solver.h"

namespace decant::solver {

// Colours numbered 1, 2, ... by first appearance (bottle order, bottom first); blank layers and
// layers without weight are dropped. Neighbouring records of one colour stay separate records.
Puzzle FromBottlesData(const BottlesData& data, int fullWeight);

} // namespace decant::solver
