#pragma once
// The check both state forms' canonical forms must pass, written once.

#include "PuzzleText.h"
#include "levels/solver/Solver.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace solvertest {

// The board's bottles as text, in a fixed order: equal exactly for the same board up to bottle
// order.
inline std::vector<std::string> BottleTexts(const decant::solver::Puzzle& puzzle) {
    std::vector<std::string> texts;
    for (const auto& bottle : puzzle.bottles)
        texts.push_back(Text(decant::solver::Puzzle{puzzle.capacity, {bottle}}));
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The colours on the board, by first appearance.
inline std::vector<int> Colors(const decant::solver::Puzzle& puzzle) {
    std::vector<int> colors;
    for (const auto& bottle : puzzle.bottles) {
        for (const decant::solver::Layer& layer : bottle) {
            if (std::find(colors.begin(), colors.end(), layer.color) == colors.end())
                colors.push_back(layer.color);
        }
    }
    return colors;
}

// Along random games on boards of this shape (so that later, more sorted states are seen),
// `canonicalOf(start, board)` (the board encoded by the model made for start, as one search
// encodes all its states) answers the same for every reordering of the bottles, and for a copy
// with two colours' names swapped exactly when that copy is the same board up to bottle order.
template <typename CanonicalOf>
void ExpectCanonicalIgnoresBottleOrderOnly(int bottles, int colors, int step, CanonicalOf canonicalOf) {
    std::mt19937 random(5);
    int renamedAlike = 0;
    int renamedApart = 0;
    for (int board = 0; board < 10; ++board) {
        const decant::solver::Puzzle start = RandomBoard(random, bottles, colors, step);
        const std::vector<int> present = Colors(start);
        decant::solver::Puzzle puzzle = start;
        for (int move = 0; move < 25; ++move) {
            SCOPED_TRACE(Text(puzzle));
            const auto canonical = canonicalOf(start, puzzle);
            for (int shuffle = 0; shuffle < 3; ++shuffle) {
                const decant::solver::Puzzle other = Reordered(puzzle, random);
                ASSERT_EQ(canonicalOf(start, other), canonical) << Text(other);
            }
            if (present.size() >= 2) {
                std::vector<int> names(static_cast<std::size_t>(colors));
                std::iota(names.begin(), names.end(), 1);
                const std::size_t a = random() % present.size();
                const std::size_t b = (a + 1 + random() % (present.size() - 1)) % present.size();
                std::swap(names[static_cast<std::size_t>(present[a] - 1)],
                          names[static_cast<std::size_t>(present[b] - 1)]);
                std::vector<int> order(puzzle.bottles.size());
                std::iota(order.begin(), order.end(), 0);
                const decant::solver::Puzzle renamed = Relabel(puzzle, order, names);
                const bool alike = BottleTexts(renamed) == BottleTexts(puzzle);
                EXPECT_EQ(canonicalOf(start, renamed) == canonical, alike) << Text(renamed);
                (alike ? renamedAlike : renamedApart) += 1;
            }
            const std::vector<decant::solver::Move> moves = decant::solver::LegalMoves(puzzle);
            if (moves.empty()) break;
            decant::solver::ApplyMove(puzzle, moves[random() % moves.size()]);
        }
    }
    // Both kinds of renaming were seen.
    EXPECT_GT(renamedAlike, 0);
    EXPECT_GT(renamedApart, 0);
}

} // namespace solvertest
