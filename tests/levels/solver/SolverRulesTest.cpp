// The solver's move rules on one board: which pours are legal, what a pour moves, when a board
// counts as solved, and how a level's bottles data becomes a puzzle.

#include "PuzzleText.h"
#include "core/ColorObject.h"
#include "levels/SolverPuzzle.h"
#include "levels/solver/Solver.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::solver::Layer;
using decant::solver::Move;
using decant::solver::Puzzle;
using solvertest::Parse;
using solvertest::Text;

// Builds a board with a fill line of 100 from exact weights. Parse only writes whole quarters, 25
// units here, so the cases one or two units away from empty or full need this instead.
Puzzle Weights(std::vector<std::vector<Layer>> bottles) {
    Puzzle puzzle;
    puzzle.capacity = 100;
    puzzle.bottles = std::move(bottles);
    return puzzle;
}

// Each row is checked against both LegalMoves and ApplyMove, so the list of pours and the pour
// itself cannot drift apart. Worked row: in "abbb ab" the top record weighs 75 but the target has
// room for 50, so 50 go over, 25 of b stay behind, and the result is "ab abbb".
TEST(SolverRulesTest, APourMovesTheTopRecordAsFarAsTheFillLineAllows) {
    struct Case {
        std::string what;
        Puzzle before;
        Move move;
        bool legal;
        Puzzle after; // the same as before when refused
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"onto an empty bottle", Parse("aab -"), {0, 1}, true, Parse("aa b")},
        {"onto the same colour", Parse("ab b"), {0, 1}, true, Parse("a bb")},
        {"the whole top record goes when it fits", Parse("abbb -"), {0, 1}, true, Parse("a bbb")},
        {"the fill line limits the amount", Parse("abbb ab"), {0, 1}, true, Parse("ab abbb")},
        {"another colour is refused", Parse("ab a"), {0, 1}, false, Parse("ab a")},
        {"a full target is refused", Parse("b abbb"), {0, 1}, false, Parse("b abbb")},
        {"a completed bottle is no source", Parse("aaaa -"), {0, 1}, false, Parse("aaaa -")},
        {"a completed bottle of split records is no source either", Parse("aa|aa -"), {0, 1}, false,
         Parse("aa|aa -")},
        {"an empty bottle is no source", Parse("- a"), {0, 1}, false, Parse("- a")},
        {"a bottle cannot pour into itself", Parse("ab -"), {0, 0}, false, Parse("ab -")},
        {"bottles out of range", Parse("ab -"), {0, 2}, false, Parse("ab -")},
        {"only the top record of a split colour moves", Parse("aa|a -"), {0, 1}, true, Parse("aa a")},
        {"the pour joins the target's top record", Parse("ba a|a"), {0, 1}, true, Parse("b a|aa")},
        {"what stays behind keeps its own record", Parse("ba|aa aaa"), {0, 1}, true, Parse("ba|a aaaa")},
        {"a record that fits joins the target whole", Parse("ba|aa a"), {0, 1}, true, Parse("ba aaa")},
        {"room of 1 counts as full", Weights({{{1, 10}}, {{1, 99}}}), {0, 1}, false,
         Weights({{{1, 10}}, {{1, 99}}})},
        {"room of 2 takes 2", Weights({{{1, 10}}, {{2, 1}, {1, 97}}}), {0, 1}, true,
         Weights({{{1, 8}}, {{2, 1}, {1, 99}}})},
        {"a bottle holding 1 counts as empty and cannot be lifted", Weights({{{1, 1}}, {}}), {0, 1}, false,
         Weights({{{1, 1}}, {}})},
        {"but its colour still refuses another", Weights({{{1, 30}}, {{2, 1}}}), {0, 1}, false,
         Weights({{{1, 30}}, {{2, 1}}})},
        {"and takes its own", Weights({{{1, 30}}, {{1, 1}}}), {0, 1}, true, Weights({{}, {{1, 31}}})},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + ": " + Text(c.before));
        const std::vector<Move> legal = decant::solver::LegalMoves(c.before);
        // A pour of a bottle into itself or to an index past the last bottle must simply be absent
        // from the list.
        EXPECT_EQ(std::find(legal.begin(), legal.end(), c.move) != legal.end(), c.legal);
        // ApplyMove changes the board it is given, so it works on a copy and the row stays as
        // written.
        Puzzle puzzle = c.before;
        EXPECT_EQ(decant::solver::ApplyMove(puzzle, c.move), c.legal);
        // Also checked for refused pours, which must leave the board untouched. Record borders
        // matter here: "a|aa" and "aaa" hold the same units but are different boards.
        EXPECT_EQ(puzzle, c.after) << Text(puzzle);
    }
}

// The vectors are compared whole, so the order counts as well: by source bottle, then by target.
// Bottle 0 shows b and may go onto the b of bottle 2 or into the empty bottle 3, while bottle 1
// shows a and only has bottle 3. Moving all of bottle 2 into the empty one is listed too.
TEST(SolverRulesTest, LegalMovesListsEveryAcceptedPourFromMajor) {
    const Puzzle puzzle = Parse("ab ba b -");
    const std::vector<Move> expected = {{0, 2}, {0, 3}, {1, 3}, {2, 0}, {2, 3}};
    EXPECT_EQ(decant::solver::LegalMoves(puzzle), expected);
    // Completed bottles are no sources and the empty one has nothing to give, so the list is empty
    // although there is room.
    EXPECT_TRUE(decant::solver::LegalMoves(Parse("aaaa bbbb -")).empty());
}

TEST(SolverRulesTest, SolvedMeansEveryBottleOneColourAndEmptyOrFull) {
    struct Case {
        std::string what;
        Puzzle puzzle;
        bool solved;
    };
    // The last three rows pin the tolerance of one unit at both ends: 99 and 1 pass as full and
    // empty, 98 and 2 do not. With no bottles there is none to break the rule, so the board is
    // solved.
    const std::vector<Case> cases = {
        {"sorted", Parse("aaaa bbbb -"), true},
        {"no bottles", Puzzle{100, {}}, true},
        {"a colour split over records still counts", Parse("aa|aa bbbb -"), true},
        {"two colours in a bottle", Parse("aaab abbb -"), false},
        {"one colour below the fill line", Parse("aaa a bbbb"), false},
        {"99 of 100 is full", Weights({{{1, 99}}, {}}), true},
        {"1 of 100 is empty", Weights({{{1, 99}}, {{1, 1}}}), true},
        {"2 of 100 is neither", Weights({{{1, 98}}, {{1, 2}}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decant::solver::IsSolved(c.puzzle), c.solved);
    }
}

// Blue is met first, at the bottom of the first bottle, so it becomes 1 and red 2, whatever order
// the objects were declared in. The third bottle reuses those numbers, and the empty bottle keeps
// its place so that indices still match the data.
TEST(SolverRulesTest, FromBottlesDataNumbersColoursByFirstAppearanceAndKeepsRecords) {
    const decant::ColorObject red("Red");
    const decant::ColorObject blue("Blue");
    // Two records of red side by side stay two records, as the bottle keeps them.
    const decant::BottlesData data = {{{&blue, 25}, {&red, 25}, {&red, 25}}, {}, {{&red, 50}, {&blue, 25}}};
    const Puzzle puzzle = decant::solver::FromBottlesData(data, 100);
    EXPECT_EQ(puzzle.capacity, 100);
    const std::vector<std::vector<Layer>> expected = {{{1, 25}, {2, 25}, {2, 25}}, {}, {{2, 50}, {1, 25}}};
    EXPECT_EQ(puzzle.bottles, expected);
}

TEST(SolverRulesTest, FromBottlesDataScalesOverfullDefaultsLikeTheBottle) {
    const decant::ColorObject red("Red");
    const decant::ColorObject blue("Blue");
    // 75 + 75 + 30 weigh 180 of a fill line of 100: scaled to 42, 42 and 16 (the largest
    // remainders get the lost units), with the layer of weight 0 dropped.
    const decant::BottlesData data = {{{&red, 75}, {&blue, 0}, {&blue, 75}, {&red, 30}}};
    // 75 * 100 / 180 is 41 and 30 * 100 / 180 is 16, which adds up to 98. All three remainders are
    // equal (120 of 180), so the two missing units go to the earlier layers: 42 + 42 + 16 = 100.
    const Puzzle puzzle = decant::solver::FromBottlesData(data, 100);
    // Stops the test here on a wrong count, since bottles[0] below needs a bottle to exist.
    ASSERT_EQ(puzzle.bottles.size(), 1u);
    const std::vector<Layer> expected = {{1, 42}, {2, 42}, {1, 16}};
    EXPECT_EQ(puzzle.bottles[0], expected);
}

} // namespace
