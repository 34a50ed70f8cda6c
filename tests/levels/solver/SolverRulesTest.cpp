#include "core/ColorObject.h"
#include "levels/solver/Solver.h"

#include <gtest/gtest.h>

namespace {

using decant::solver::Layer;
using decant::solver::Move;
using decant::solver::Puzzle;

TEST(SolverRulesTest, FromBottlesDataNumbersColoursByFirstAppearance) {
    const decant::ColorObject red("Red");
    const decant::ColorObject blue("Blue");
    const decant::BottlesData data = {{{&blue, 25}, {&red, 25}}, {}, {{&red, 50}, {&blue, 25}}};
    const Puzzle puzzle = decant::solver::FromBottlesData(data, 100);
    EXPECT_EQ(puzzle.capacity, 100);
    const std::vector<std::vector<Layer>> expected = {{{1, 25}, {2, 25}}, {}, {{2, 50}, {1, 25}}};
    EXPECT_EQ(puzzle.bottles, expected);
}

} // namespace
