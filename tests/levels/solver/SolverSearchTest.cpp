// The search: verdicts, shortest solutions and the difficulty measures, on boards whose answers
// are known by hand, and against a plain breadth-first search over the rules on small dealt
// boards (without any state folding for the answers, up to bottle order for the state count).

#include "PuzzleText.h"
#include "engine/core/Log.h"
#include "levels/solver/Solver.h"

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using decant::solver::Layer;
using decant::solver::Move;
using decant::solver::Options;
using decant::solver::Puzzle;
using decant::solver::Result;
using decant::solver::StateForm;
using decant::solver::Verdict;
using solvertest::Parse;
using solvertest::Text;

// Plays the solution on the puzzle with the public rules; true when every move is legal and the
// board ends solved.
::testing::AssertionResult Replays(Puzzle puzzle, const std::vector<Move>& solution) {
    for (std::size_t i = 0; i < solution.size(); ++i) {
        if (!decant::solver::ApplyMove(puzzle, solution[i]))
            return ::testing::AssertionFailure() << "move " << i << " refused on " << Text(puzzle);
    }
    if (!decant::solver::IsSolved(puzzle))
        return ::testing::AssertionFailure() << "ends unsolved: " << Text(puzzle);
    return ::testing::AssertionSuccess();
}

TEST(SolverSearchTest, KnownBoards) {
    struct Case {
        std::string what;
        Puzzle puzzle;
        Verdict verdict;
        int length;
    };
    const auto weights = [](std::vector<std::vector<Layer>> bottles) {
        return Puzzle{100, std::move(bottles)};
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"solved already", Parse("aaaa bbbb -"), Verdict::Solvable, 0},
        {"no bottles at all", Puzzle{100, {}}, Verdict::Solvable, 0},
        {"solved already, with a colour split over records", Parse("aa|aa bbbb -"), Verdict::Solvable, 0},
        {"one pour", Parse("aaa a"), Verdict::Solvable, 1},
        // Either top goes to the empty bottle, the other bottle's top joins its colour, the rest
        // is one more pour: 3, and no pair of pours does it.
        {"three pours", Parse("aabb bbaa -"), Verdict::Solvable, 3},
        // The same with the top of the first bottle in two records: each pour takes one of them.
        {"a split record costs a pour", Parse("bba|a aabb -"), Verdict::Solvable, 4},
        {"no room anywhere", Parse("aabb bbaa"), Verdict::Unsolvable, -1},
        // Half a bottle of each colour can never fill one.
        {"too little of each colour", Parse("ab b a"), Verdict::Unsolvable, -1},
        // A bottle holding one unit counts as empty, one with one unit of room as full.
        {"one unit is as good as none", weights({{{1, 99}}, {{1, 1}}}), Verdict::Solvable, 0},
        {"two units are not", weights({{{1, 98}}, {{1, 2}}}), Verdict::Solvable, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + ": " + Text(c.puzzle));
        for (const bool deadEnds : {true, false}) {
            SCOPED_TRACE(deadEnds ? "with dead ends" : "first solution only");
            Options options;
            options.measureDeadEnds = deadEnds;
            const Result result = decant::solver::Solve(c.puzzle, options);
            EXPECT_EQ(result.verdict, c.verdict);
            EXPECT_EQ(result.measures.solutionLength, c.length);
            EXPECT_EQ(static_cast<int>(result.solution.size()), std::max(c.length, 0));
            if (c.verdict == Verdict::Solvable) {
                EXPECT_TRUE(Replays(c.puzzle, result.solution));
            } else {
                EXPECT_EQ(result.measures.deadEndShare, 1.0);
            }
        }
    }
}

TEST(SolverSearchTest, MeasuresCountStatesMovesAndDeadEnds) {
    // Worked out by hand. The start [] [a bbb] [a b aa] has two pours: bbb into the empty bottle
    // (S1), or aa (S2). S2 = [aa] [a bbb] [a b] can only pour bb onto b and get itself back: the
    // one dead end. S1 = [bbb] [a] [a b aa] -> S3 = [bbb] [aaa] [a b], which pours b onto bbb (S4
    // = [bbbb] [aaa] [a]) or bb onto b (S6 = [b] [aaa] [a bbb], whose only pour gives S4); S4
    // pours a or aaa, both giving the solved S5. Seven states, six expanded with 2+1+1+2+2+1 = 9
    // pours, and the shortest way S0 S1 S3 S4 S5.
    const Puzzle puzzle = Parse("- abbb abaa");
    const Result result = decant::solver::Solve(puzzle);
    EXPECT_EQ(result.verdict, Verdict::Solvable);
    EXPECT_EQ(result.measures.solutionLength, 4);
    EXPECT_EQ(result.measures.states, 7u);
    EXPECT_TRUE(result.measures.complete);
    EXPECT_DOUBLE_EQ(result.measures.averageBranching, 9.0 / 6.0);
    EXPECT_DOUBLE_EQ(result.measures.deadEndShare, 1.0 / 7.0);
    EXPECT_TRUE(Replays(puzzle, result.solution));

    // A solved board has no moves to make: one state, nothing expanded.
    const Result solved = decant::solver::Solve(Parse("aaaa -"));
    EXPECT_EQ(solved.measures.states, 1u);
    EXPECT_EQ(solved.measures.averageBranching, 0.0);
    EXPECT_EQ(solved.measures.deadEndShare, 0.0);
    EXPECT_TRUE(solved.measures.complete);

    // Both pours of "aaa a" end in the same state, bottle order aside.
    const Result onePour = decant::solver::Solve(Parse("aaa a"));
    EXPECT_EQ(onePour.measures.states, 2u);
    EXPECT_DOUBLE_EQ(onePour.measures.averageBranching, 2.0);
}

TEST(SolverSearchTest, TheStateBudget) {
    // A board whose last states lie beyond its first solution (most boards end in the solved one).
    const Puzzle puzzle = solvertest::Deal(4, 2, 13);
    const Result full = decant::solver::Solve(puzzle);
    ASSERT_EQ(full.verdict, Verdict::Solvable);
    ASSERT_TRUE(full.measures.complete);
    Options firstOnly;
    firstOnly.measureDeadEnds = false;
    const Result first = decant::solver::Solve(puzzle, firstOnly);
    ASSERT_EQ(first.measures.solutionLength, full.measures.solutionLength);
    ASSERT_FALSE(first.measures.complete);
    ASSERT_LT(first.measures.states, full.measures.states);

    struct Case {
        std::string what;
        std::size_t maxStates;
        Verdict verdict;
        bool complete;
    };
    const std::vector<Case> cases = {
        {"too few to reach a solution", first.measures.states - 1, Verdict::Unknown, false},
        {"enough for the solution, not for the dead ends", first.measures.states, Verdict::Solvable, false},
        {"exactly enough for everything", full.measures.states, Verdict::Solvable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options options;
        options.maxStates = c.maxStates;
        const Result result = decant::solver::Solve(puzzle, options);
        EXPECT_EQ(result.verdict, c.verdict);
        EXPECT_EQ(result.measures.complete, c.complete);
        EXPECT_EQ(result.measures.states, c.maxStates);
        if (c.verdict == Verdict::Solvable) {
            EXPECT_EQ(result.measures.solutionLength, full.measures.solutionLength);
            EXPECT_TRUE(Replays(puzzle, result.solution));
        } else {
            EXPECT_TRUE(result.solution.empty());
            EXPECT_EQ(result.measures.solutionLength, -1);
        }
        EXPECT_EQ(result.measures.deadEndShare, c.complete ? full.measures.deadEndShare : 0.0);
    }
}

TEST(SolverSearchTest, AStoppedSearchReturnsUnknownAtOnce) {
    // A board of the game's largest size, whose full search takes tens of thousands of states:
    // asked to stop before it starts, it looks at no state past the start.
    const Puzzle puzzle = solvertest::Deal(12, 2, 7);
    for (const bool deadEnds : {true, false}) {
        SCOPED_TRACE(deadEnds ? "with dead ends" : "first solution only");
        std::stop_source source;
        source.request_stop();
        Options options;
        options.measureDeadEnds = deadEnds;
        options.stop = source.get_token();
        const Result result = decant::solver::Solve(puzzle, options);
        EXPECT_EQ(result.verdict, Verdict::Unknown);
        EXPECT_FALSE(result.measures.complete);
        EXPECT_EQ(result.measures.states, 1u);
        EXPECT_EQ(result.measures.solutionLength, -1);
        EXPECT_TRUE(result.solution.empty());
    }

    // A token that could stop but was not asked to changes nothing.
    const Puzzle small = Parse("aabb bbaa -");
    std::stop_source idle;
    Options options;
    options.stop = idle.get_token();
    const Result result = decant::solver::Solve(small, options);
    EXPECT_EQ(result.verdict, Verdict::Solvable);
    EXPECT_EQ(result.measures.solutionLength, 3);
    EXPECT_TRUE(result.measures.complete);
}

TEST(SolverSearchTest, MalformedPuzzlesAreRefusedWithAWarning) {
    const std::vector<Puzzle> cases = {
        {0, {{{1, 25}}}},
        {100, {{{0, 25}}}},
        {100, {{{1, 0}}}},
        {100, {{{1, -25}}}},
    };
    for (const Puzzle& puzzle : cases) {
        engine::CapturingLogSink log;
        const Result result = decant::solver::Solve(puzzle);
        EXPECT_EQ(result.verdict, Verdict::Unknown);
        EXPECT_EQ(result.measures.states, 0u);
        EXPECT_TRUE(log.ContainsText("Cannot solve this puzzle"));
    }
}

// Breadth first over the rules alone, every board its own state: the verdict and the length of a
// shortest solution, which folding states up to bottle order must not change.
struct PlainAnswer {
    bool solvable = false;
    int length = -1;
};

PlainAnswer PlainSearch(const Puzzle& start) {
    std::unordered_map<std::string, int> depth{{Text(start), 0}};
    std::deque<Puzzle> queue{start};
    while (!queue.empty()) {
        const Puzzle puzzle = queue.front();
        queue.pop_front();
        const int d = depth.at(Text(puzzle));
        if (decant::solver::IsSolved(puzzle)) return {true, d};
        for (const Move move : decant::solver::LegalMoves(puzzle)) {
            Puzzle next = puzzle;
            decant::solver::ApplyMove(next, move);
            if (depth.emplace(Text(next), d + 1).second) queue.push_back(std::move(next));
        }
    }
    return {};
}

// The boards reachable from start, solved ones not played on, counted once per board up to bottle
// order (the bottles' texts sorted): what the search's state count must be.
std::size_t PlainStateCount(const Puzzle& start) {
    const auto key = [](const Puzzle& puzzle) {
        std::vector<std::string> bottles;
        for (const auto& bottle : puzzle.bottles)
            bottles.push_back(Text(Puzzle{puzzle.capacity, {bottle}}));
        std::sort(bottles.begin(), bottles.end());
        std::string text;
        for (const std::string& bottle : bottles)
            text += bottle + ' ';
        return text;
    };
    std::unordered_set<std::string> seen{key(start)};
    std::deque<Puzzle> queue{start};
    while (!queue.empty()) {
        const Puzzle puzzle = queue.front();
        queue.pop_front();
        if (decant::solver::IsSolved(puzzle)) continue;
        for (const Move move : decant::solver::LegalMoves(puzzle)) {
            Puzzle next = puzzle;
            decant::solver::ApplyMove(next, move);
            if (seen.insert(key(next)).second) queue.push_back(std::move(next));
        }
    }
    return seen.size();
}

TEST(SolverSearchTest, AgreesWithAPlainSearchOnDealtBoards) {
    struct Case {
        int colors;
        int empty;
        double splitShare;
    };
    const std::vector<Case> cases = {{2, 1, 0.0}, {3, 1, 0.0}, {3, 2, 0.0},
                                     {3, 1, 0.3}, {3, 2, 0.3}, {4, 1, 0.2}};
    int solvable = 0;
    int unsolvable = 0;
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            const Puzzle puzzle = solvertest::Deal(c.colors, c.empty, seed, c.splitShare);
            SCOPED_TRACE(Text(puzzle));
            const PlainAnswer plain = PlainSearch(puzzle);
            const Result result = decant::solver::Solve(puzzle);
            ASSERT_EQ(result.verdict, plain.solvable ? Verdict::Solvable : Verdict::Unsolvable);
            EXPECT_EQ(result.measures.solutionLength, plain.length);
            EXPECT_EQ(result.measures.states, PlainStateCount(puzzle));
            if (plain.solvable) {
                EXPECT_TRUE(Replays(puzzle, result.solution));
            }
            (plain.solvable ? solvable : unsolvable) += 1;
        }
    }
    // The deals cover both verdicts.
    EXPECT_GT(solvable, 0);
    EXPECT_GT(unsolvable, 0);
}

// A thread's searches reuse the buffers of the ones before: after searches of other sizes, forms and
// ends (a budget run out, a stop, the first solution only, ids run out) each answers exactly as it
// does as the first search of a new thread.
TEST(SolverSearchTest, ASearchAnswersAloneAsAfterOthers) {
    struct Case {
        std::string what;
        Puzzle puzzle;
        Options options;
    };
    std::stop_source stopped;
    stopped.request_stop();
    const auto with = [](auto set) {
        Options options;
        set(options);
        return options;
    };
    const std::vector<Case> cases = {
        {"ten bottles", solvertest::Deal(8, 2, 1), {}},
        {"four bottles", solvertest::Deal(3, 1, 2), {}},
        {"out of budget", solvertest::Deal(8, 2, 1), with([](Options& o) { o.maxStates = 500; })},
        {"first solution", solvertest::Deal(4, 2, 13), with([](Options& o) { o.measureDeadEnds = false; })},
        {"bytes", solvertest::Deal(5, 2, 3, 0.3), with([](Options& o) { o.stateForm = StateForm::Bytes; })},
        {"stopped", solvertest::Deal(6, 2, 4), with([&](Options& o) { o.stop = stopped.get_token(); })},
        {"out of ids", solvertest::Deal(6, 2, 4), with([](Options& o) { o.bottleIds = 12; })},
        {"ten bottles again", solvertest::Deal(8, 2, 1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result after = decant::solver::Solve(c.puzzle, c.options);
        Result alone;
        std::thread([&] { alone = decant::solver::Solve(c.puzzle, c.options); }).join();
        EXPECT_EQ(after.verdict, alone.verdict);
        EXPECT_EQ(after.solution, alone.solution);
        EXPECT_EQ(after.measures.solutionLength, alone.measures.solutionLength);
        EXPECT_EQ(after.measures.states, alone.measures.states);
        EXPECT_EQ(after.measures.complete, alone.measures.complete);
        EXPECT_DOUBLE_EQ(after.measures.averageBranching, alone.measures.averageBranching);
        EXPECT_DOUBLE_EQ(after.measures.deadEndShare, alone.measures.deadEndShare);
    }
}

} // namespace
