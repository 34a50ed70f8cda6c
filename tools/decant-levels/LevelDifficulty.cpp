/*
 * Weighs each pour by dead-end risk: 10 pours, share 0.5, branching 3 give 23.
 */
#include "LevelDifficulty.h"

namespace decant {

double LevelDifficulty::Score(const solver::Measures& measures) {
    const double pours = measures.solutionLength;
    return pours * (1.0 + kDeadEndWeight * measures.deadEndShare) + measures.averageBranching;
}

} // namespace decant
