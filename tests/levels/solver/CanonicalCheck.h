#pragma once
// The check both state forms' canonical forms must pass, written once.

#include "PuzzleText.h"
#include "levels/solver/Solver.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace solvertest {

// Along random games on boards of this shape (so that later, more sorted states and their ties are
// seen), `canonicalOf` answers the same for every reordering of the bottles and renaming of the colours.
template <typename CanonicalOf>
void ExpectCanonicalIgnoresOrderAndNames(int bottles, int colors, int step, CanonicalOf canonicalOf) {
    std::mt19937 random(5);
    for (int board = 0; board < 10; ++board) {
        decant::solver::Puzzle puzzle = RandomBoard(random, bottles, colors, step);
        for (int move = 0; move < 25; ++move) {
            SCOPED_TRACE(Text(puzzle));
            const auto canonical = canonicalOf(puzzle);
            for (int shuffle = 0; shuffle < 3; ++shuffle) {
                const decant::solver::Puzzle other = Shuffled(puzzle, random);
                ASSERT_EQ(canonicalOf(other), canonical) << Text(other);
            }
            const std::vector<decant::solver::Move> moves = decant::solver::LegalMoves(puzzle);
            if (moves.empty()) break;
            decant::solver::ApplyMove(puzzle, moves[random() % moves.size()]);
        }
    }
}

} // namespace solvertest
