// The search's packed form: a pour made from the parent's kept keys lands where a fresh look at the
// board lands, its canonical form folds bottle order (and nothing else) away and unpacks to the
// same board reordered, and a search on it answers like one on the byte form.

#include "levels/solver/PackedModel.h"

#include "CanonicalCheck.h"
#include "PuzzleText.h"
#include "levels/solver/BoardModel.h"
#include "levels/solver/Solver.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using decant::solver::BoardModel;
using decant::solver::Move;
using decant::solver::Options;
using decant::solver::PackedModel;
using decant::solver::Puzzle;
using decant::solver::Result;
using decant::solver::StateForm;
using decant::solver::Verdict;
using solvertest::RandomBoard;
using solvertest::Shuffled;
using solvertest::Text;

BoardModel ModelOf(const Puzzle& puzzle) {
    auto model = BoardModel::ForPuzzle(puzzle);
    EXPECT_TRUE(model.Ok());
    return std::move(*model);
}

// The two ways a state stores its bottles: ids given as the bottles are met, or the bottles whole.
struct Form {
    std::string what;
    int idSpace;
};

const std::vector<Form>& Forms() {
    static const std::vector<Form> forms = {{"bottle ids", PackedModel::kIdSpace}, {"whole bottles", 0}};
    return forms;
}

// The board's packed canonical form under the model made for start, one model a start and form
// kept across calls, as one search encodes all its states (ids are given in the order bottles are
// met, so they are comparable within one model only).
std::vector<std::uint64_t> PackedOf(const Puzzle& start, const Puzzle& puzzle, int idSpace) {
    static std::map<std::pair<std::string, int>, PackedModel> models;
    const BoardModel model = ModelOf(start);
    EXPECT_TRUE(PackedModel::Fits(model));
    PackedModel& packed = models.try_emplace({Text(start), idSpace}, model, idSpace).first->second;
    packed.LoadBytes(model.Encode(puzzle).data());
    std::vector<std::uint64_t> out(packed.Words());
    packed.CanonicalizeLoaded(out.data());
    return out;
}

// Bottles of 2, 4 and 5 units (4 has loops of its own), from 3 to 40 colours: packed bottles of 6 to
// 35 bits, so bottles that share a word, that cross from one word into the next, and each size the
// merge has a form of its own for (the game's: four units of up to 31 colours).
struct Shape {
    std::string what;
    int step;
    int bottles;
    int colors;
};

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {"halves", 50, 6, 3},
        {"quarters", 25, 8, 4},
        {"quarters, many colours", 25, 14, 12},
        {"fifths", 20, 7, 4},
        {"quarters, three colours", 25, 6, 3},
        {"quarters, thirty colours", 25, 24, 30},
        {"fifths, forty colours", 20, 44, 40},
    };
    return shapes;
}

// Each pour is made from the kept keys, then its result is loaded afresh into the same model (the
// ids are the model's own) and written again, with the same hash.
TEST(PackedModelTest, APourFromTheKeptKeysLandsWhereAFreshLookDoes) {
    for (const Form& form : Forms()) {
        SCOPED_TRACE(form.what);
        for (const Shape& shape : Shapes()) {
            SCOPED_TRACE(shape.what);
            std::mt19937 random(17);
            for (int board = 0; board < 8; ++board) {
                Puzzle puzzle = RandomBoard(random, shape.bottles, shape.colors, shape.step);
                const BoardModel model = ModelOf(puzzle);
                ASSERT_TRUE(PackedModel::Fits(model));
                PackedModel packed(model, form.idSpace);
                std::vector<std::uint8_t> state = model.Encode(puzzle);
                std::vector<std::uint8_t> next(state.size());
                std::vector<std::uint64_t> made(packed.Words()), seen(packed.Words()), here(packed.Words());
                std::vector<Move> moves, byteMoves;
                for (int step = 0; step < 30; ++step) {
                    SCOPED_TRACE(Text(model.Decode(state.data())));
                    packed.LoadBytes(state.data());
                    packed.CanonicalizeLoaded(here.data());
                    packed.LegalMoves(moves);
                    model.LegalMoves(state.data(), byteMoves);
                    ASSERT_EQ(moves, byteMoves);
                    if (moves.empty()) break;
                    for (const Move move : moves) {
                        packed.LoadBytes(state.data());
                        packed.Successor(move, made.data());
                        model.Apply(state.data(), move, next.data());
                        EXPECT_EQ(packed.SuccessorIsSolved(), model.IsSolved(next.data()));
                        const bool leadsBack = packed.LeadsBack(move);
                        const std::uint64_t madeHash = packed.SuccessorHash();
                        packed.LoadBytes(next.data());
                        packed.CanonicalizeLoaded(seen.data());
                        ASSERT_EQ(made, seen) << move.from << " -> " << move.to;
                        EXPECT_EQ(madeHash, packed.LoadedHash());
                        if (leadsBack) {
                            EXPECT_EQ(seen, here);
                        }
                    }
                    EXPECT_FALSE(packed.Overflowed());
                    model.Apply(state.data(), moves[random() % moves.size()], next.data());
                    std::swap(state, next);
                }
            }
        }
    }
}

TEST(PackedModelTest, TheCanonicalFormIgnoresBottleOrderOnly) {
    for (const Form& form : Forms()) {
        SCOPED_TRACE(form.what);
        for (const Shape& shape : Shapes()) {
            SCOPED_TRACE(shape.what);
            solvertest::ExpectCanonicalIgnoresBottleOrderOnly(
                shape.bottles, shape.colors, shape.step, [&](const Puzzle& start, const Puzzle& puzzle) {
                    return PackedOf(start, puzzle, form.idSpace);
                });
        }
    }
}

TEST(PackedModelTest, TheCanonicalFormUnpacksToTheSameBoardReordered) {
    std::mt19937 random(3);
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.what);
        for (int board = 0; board < 10; ++board) {
            const Puzzle puzzle = RandomBoard(random, shape.bottles, shape.colors, shape.step);
            SCOPED_TRACE(Text(puzzle));
            const BoardModel model = ModelOf(puzzle);
            PackedModel packed(model);
            const std::vector<std::uint8_t> state = model.Encode(puzzle);
            packed.LoadBytes(state.data());
            std::vector<std::uint64_t> canonical(packed.Words());
            std::vector<int> order;
            packed.CanonicalizeLoaded(canonical.data(), &order);
            std::vector<std::uint8_t> unpacked(state.size());
            packed.Unpack(canonical.data(), unpacked.data());
            // Bottle k of the canonical form is bottle order[k], unit for unit, colours and joins
            // kept.
            std::vector<int> sorted = order;
            std::sort(sorted.begin(), sorted.end());
            std::vector<int> all(order.size());
            std::iota(all.begin(), all.end(), 0);
            ASSERT_EQ(sorted, all);
            const auto slots = static_cast<std::size_t>(model.SlotCount());
            for (std::size_t k = 0; k < order.size(); ++k) {
                for (std::size_t i = 0; i < slots; ++i) {
                    const std::uint8_t from = state[static_cast<std::size_t>(order[k]) * slots + i];
                    const std::uint8_t to = unpacked[k * slots + i];
                    ASSERT_EQ(from, to) << "bottle " << k << ", unit " << i;
                }
            }
        }
    }
}

TEST(PackedModelTest, OnlyBoardsOfAtMost64BottlesOfAtMost8UnitsFit) {
    struct Case {
        std::string what;
        Puzzle puzzle;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"the game's largest", solvertest::Deal(12, 2, 1), true},
        {"64 bottles", Puzzle{100, std::vector<std::vector<decant::solver::Layer>>(64, {{1, 25}})}, true},
        {"65 bottles", Puzzle{100, std::vector<std::vector<decant::solver::Layer>>(65, {{1, 25}})}, false},
        {"tenths", Puzzle{100, {{{1, 10}, {2, 90}}, {}}}, false},
        {"no bottles", Puzzle{100, {}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PackedModel::Fits(ModelOf(c.puzzle)), c.fits);
    }
}

// A model with room for few ids says so once a pour meets one bottle more, and not before.
TEST(PackedModelTest, MoreBottlesThanIdsAreReported) {
    const Puzzle puzzle = solvertest::Deal(8, 2, 1);
    const BoardModel model = ModelOf(puzzle);
    const std::vector<std::uint8_t> state = model.Encode(puzzle);
    // Ten bottles: eight dealt ones, likely all different, and two empty ones alike.
    PackedModel packed(model, 12);
    packed.LoadBytes(state.data());
    std::vector<Move> moves;
    packed.LegalMoves(moves);
    ASSERT_FALSE(moves.empty());
    for (const Move move : moves) {
        packed.Pour(move);
        if (packed.Overflowed()) break;
    }
    EXPECT_TRUE(packed.Overflowed());
    PackedModel roomy(model, 1000);
    roomy.LoadBytes(state.data());
    for (const Move move : moves)
        roomy.Pour(move);
    EXPECT_FALSE(roomy.Overflowed());
}

// Every form folds states up to bottle order exactly, so on levels dealt as the game deals them they
// find the same verdict and shortest length and meet the very same states; the compact forms, whose
// states list bottles in one order, find the very same solution too, also when a search runs out of
// ids and starts again.
TEST(PackedModelTest, BothStateFormsAnswerAlike) {
    struct Case {
        int colors;
        int empty;
        double splitShare;
    };
    const std::vector<Case> cases = {{3, 1, 0.0}, {4, 2, 0.2}, {5, 2, 0.0},
                                     {6, 2, 0.3}, {8, 2, 0.0}, {8, 2, 0.3}};
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            const Puzzle puzzle = solvertest::Deal(c.colors, c.empty, seed, c.splitShare);
            SCOPED_TRACE(Text(puzzle));
            for (const bool deadEnds : {true, false}) {
                Options options;
                options.measureDeadEnds = deadEnds;
                options.stateForm = StateForm::Bytes;
                const Result bytes = decant::solver::Solve(puzzle, options);
                options.stateForm = StateForm::Compact;
                options.bottleIds = 0;
                const Result keys = decant::solver::Solve(puzzle, options);
                for (const int ids : {PackedModel::kIdSpace, 16}) {
                    SCOPED_TRACE("ids " + std::to_string(ids));
                    options.bottleIds = ids;
                    const Result packed = decant::solver::Solve(puzzle, options);
                    ASSERT_EQ(packed.verdict, bytes.verdict);
                    EXPECT_EQ(packed.measures.solutionLength, bytes.measures.solutionLength);
                    EXPECT_EQ(packed.measures.complete, bytes.measures.complete);
                    EXPECT_EQ(packed.measures.states, bytes.measures.states);
                    EXPECT_DOUBLE_EQ(packed.measures.averageBranching, bytes.measures.averageBranching);
                    EXPECT_DOUBLE_EQ(packed.measures.deadEndShare, bytes.measures.deadEndShare);
                    EXPECT_EQ(packed.solution, keys.solution);
                    if (packed.verdict != Verdict::Solvable) continue;
                    Puzzle played = puzzle;
                    for (const Move move : packed.solution)
                        ASSERT_TRUE(decant::solver::ApplyMove(played, move));
                    EXPECT_TRUE(decant::solver::IsSolved(played));
                }
            }
        }
    }
}

} // namespace
