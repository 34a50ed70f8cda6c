// The search's compact model: it plays exactly like the public rules, whatever the weights, its
// canonical form folds bottle order (and nothing else) away, and boards alike up to bottle order
// and colour names search alike.

#include "levels/solver/BoardModel.h"

#include "CanonicalCheck.h"
#include "PuzzleText.h"
#include "levels/solver/Solver.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using decant::solver::BoardModel;
using decant::solver::Layer;
using decant::solver::Move;
using decant::solver::Puzzle;
using solvertest::RandomBoard;
using solvertest::Shuffled;
using solvertest::Text;

// The board's canonical form under the model made for start.
std::vector<std::uint8_t> CanonicalOf(const Puzzle& start, const Puzzle& puzzle) {
    // Both boards of a comparison have to be encoded under one model for their bytes to be
    // comparable, so the model is built from start even when puzzle is another board.
    const auto model = BoardModel::ForPuzzle(start);
    // EXPECT and not ASSERT, because a fatal assertion can only return from a void function.
    EXPECT_TRUE(model.Ok());
    const std::vector<std::uint8_t> state = model->Encode(puzzle);
    std::vector<std::uint8_t> canonical(state.size());
    model->Canonicalize(state.data(), canonical.data());
    return canonical;
}

// Plays one random game in two forms side by side, the encoded state and the public Puzzle. Each
// round compares the board, the solved verdict and the move list before the same pour goes to
// both, so a difference shows up close to the pour that caused it.
TEST(BoardModelTest, PlaysLikeThePublicRules) {
    struct Case {
        std::string what;
        int step; // weights are multiples of it; a unit of 1 brings the thresholds of 1 and 2 in
        int bottles;
        int colors;
    };
    const std::vector<Case> cases = {
        {"quarters", 25, 6, 3},
        {"fifths", 20, 5, 3},
        {"tenths", 10, 4, 2},
        {"any weight", 1, 4, 2},
        {"any weight, more colours", 1, 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reseeded for each case, so a case's boards do not depend on the cases listed before it.
        std::mt19937 random(17);
        int pours = 0;
        for (int board = 0; board < 20; ++board) {
            Puzzle puzzle = RandomBoard(random, c.bottles, c.colors, c.step);
            // The text is taken here, before any pour, so a failure at a later step still reports
            // the starting board.
            SCOPED_TRACE(Text(puzzle));
            const auto model = BoardModel::ForPuzzle(puzzle);
            ASSERT_TRUE(model.Ok());
            std::vector<std::uint8_t> state = model->Encode(puzzle);
            std::vector<std::uint8_t> next(state.size());
            std::vector<Move> moves;
            for (int step = 0; step < 30; ++step) {
                ASSERT_EQ(model->Decode(state.data()), puzzle);
                ASSERT_EQ(model->IsSolved(state.data()), decant::solver::IsSolved(puzzle));
                model->LegalMoves(state.data(), moves);
                // Vector equality covers the order too: the model has to list the moves in the
                // same sequence as the public function.
                ASSERT_EQ(moves, decant::solver::LegalMoves(puzzle));
                if (moves.empty()) break;
                const Move move = moves[random() % moves.size()];
                // Apply reads one buffer and writes the other; the swap then makes the result
                // current and leaves the old state to be overwritten by the next pour.
                model->Apply(state.data(), move, next.data());
                std::swap(state, next);
                ASSERT_TRUE(decant::solver::ApplyMove(puzzle, move));
                ++pours;
            }
        }
        // Guards against a hollow pass: boards stuck from the start would compare almost nothing.
        // Twenty boards of at most 30 pours give up to 600, so this asks for more than five a
        // board on average.
        EXPECT_GT(pours, 100);
    }
}

TEST(BoardModelTest, RefusesWhatItCannotHold) {
    const auto tooManyBottles = BoardModel::ForPuzzle(Puzzle{100, std::vector<std::vector<Layer>>(256)});
    ASSERT_FALSE(tooManyBottles);
    // The message is checked as well, so a refusal for some other reason does not count.
    EXPECT_NE(tooManyBottles.Error().message.find("bottles"), std::string::npos);
    Puzzle manyColors{100 * 128, {}};
    for (int c = 1; c <= 128; ++c)
        manyColors.bottles.push_back({{c, 100}});
    // 128 bottles stay below the 256 refused above, which leaves the colours as the count to be
    // named.
    const auto tooManyColours = BoardModel::ForPuzzle(manyColors);
    ASSERT_FALSE(tooManyColours);
    EXPECT_NE(tooManyColours.Error().message.find("colours"), std::string::npos);
    // 1 unit of 1000 with many bottles: too many bytes per state.
    Puzzle fine{1000, std::vector<std::vector<Layer>>(10, {{1, 1}, {2, 10}})};
    // No unit coarser than 1 divides 1000, 10 and 1, so ten bottles of 1000 units come to 10000,
    // with few bottles and only two colours.
    const auto tooManyUnits = BoardModel::ForPuzzle(fine);
    ASSERT_FALSE(tooManyUnits);
    EXPECT_NE(tooManyUnits.Error().message.find("units"), std::string::npos);
}

TEST(BoardModelTest, TheCanonicalFormIgnoresBottleOrderOnly) {
    struct Case {
        std::string what;
        int step;
        int bottles;
        int colors;
    };
    // Four units a bottle take the fast path, five to eight another, more the general one.
    const std::vector<Case> cases = {
        {"quarters", 25, 8, 4},
        {"quarters, many colours", 25, 14, 12},
        {"fifths", 20, 7, 4},
        {"tenths", 10, 6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In a bottle of 100, steps of 25, 20 and 10 make 4, 5 and 10 units, so the cases reach
        // each of the three paths.
        solvertest::ExpectCanonicalIgnoresBottleOrderOnly(c.bottles, c.colors, c.step, CanonicalOf);
    }
}

TEST(BoardModelTest, TheCanonicalFormIsTheSameBoardReordered) {
    std::mt19937 random(3);
    for (int board = 0; board < 20; ++board) {
        const Puzzle puzzle = RandomBoard(random, 8, 5, 25);
        SCOPED_TRACE(Text(puzzle));
        const auto model = BoardModel::ForPuzzle(puzzle);
        ASSERT_TRUE(model.Ok());
        const std::vector<std::uint8_t> state = model->Encode(puzzle);
        std::vector<std::uint8_t> canonical(state.size());
        std::vector<int> order;
        model->Canonicalize(state.data(), canonical.data(), &order);
        // Bottle k of the canonical form is bottle order[k], unit for unit, colours
        // and joins kept.
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> all(order.size());
        std::iota(all.begin(), all.end(), 0);
        // The order must be a permutation: with a bottle listed twice and another lost, the unit
        // comparison below could still pass.
        ASSERT_EQ(sorted, all);
        const auto slots = static_cast<std::size_t>(model->SlotCount());
        for (std::size_t k = 0; k < order.size(); ++k) {
            for (std::size_t i = 0; i < slots; ++i) {
                // With four slots and order[0] = 3, canonical bytes 0 to 3 must equal state bytes
                // 12 to 15.
                const std::uint8_t from = state[static_cast<std::size_t>(order[k]) * slots + i];
                const std::uint8_t to = canonical[k * slots + i];
                ASSERT_EQ(from, to) << "bottle " << k << ", unit " << i;
            }
        }
    }
}

TEST(BoardModelTest, EquivalentBoardsSearchAlike) {
    std::mt19937 random(11);
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        const Puzzle puzzle = solvertest::Deal(4, 2, seed, 0.2);
        const Puzzle other = Shuffled(puzzle, random);
        SCOPED_TRACE(Text(puzzle) + " / " + Text(other));
        const decant::solver::Result a = decant::solver::Solve(puzzle);
        const decant::solver::Result b = decant::solver::Solve(other);
        EXPECT_EQ(a.verdict, b.verdict);
        EXPECT_EQ(a.measures.solutionLength, b.measures.solutionLength);
        // Renaming colours maps states one to one and bottle order is folded away, so even the
        // number of states has to agree.
        EXPECT_EQ(a.measures.states, b.measures.states);
        EXPECT_DOUBLE_EQ(a.measures.averageBranching, b.measures.averageBranching);
        EXPECT_DOUBLE_EQ(a.measures.deadEndShare, b.measures.deadEndShare);
        // Each solution is in its own board's bottles.
        Puzzle played = other;
        // The two solutions may differ move by move, since the bottles are numbered differently,
        // so b's is replayed on a copy of its own board. An empty solution would leave an unsolved
        // deal unsolved, so the last check also requires every deal here to be solvable.
        for (const Move move : b.solution)
            ASSERT_TRUE(decant::solver::ApplyMove(played, move));
        EXPECT_TRUE(decant::solver::IsSolved(played));
    }
}

} // namespace
