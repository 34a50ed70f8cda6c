#pragma once
// The level set's difficulty score: one number per level, from the solver's measures of it.
//
//   difficulty = L * (1 + 2 * D) + B
//
//   L  the shortest solution's length in pours: how long the player has to keep going.
//   D  the dead-end share, in [0, 1]: of all positions reachable from the start, the share from
//      which the board can no longer be solved. It stands for the risk that a careless pour loses
//      the level, so it weighs every needed pour up: with a third of the positions lost, a pour
//      counts as 1.67; with half of them lost, as two.
//   B  the average number of legal pours per reachable position: how much there is to weigh up
//      before each pour; a small addition next to the other two.
//
// The score is therefore about "pours, weighted by the risk of losing": a first level scores about
// 5, a 14-bottle board between 50 and 110. It uses only + and *, so every machine computes the same
// number from the same measures (the files round it to three decimals).

#include "levels/solver/Solver.h"

namespace decant {

class LevelDifficulty {
public:
    LevelDifficulty() = delete;

    static constexpr double kDeadEndWeight = 2.0;

    // Only meaningful for a solvable board measured with Options::measureDeadEnds.
    static double Score(const solver::Measures& measures);
};

} // namespace decant
