// The exact solver on boards the size of the game's levels: 6, 10 and 14 bottles, each with two
// empty bottles and four quarter layers of every colour dealt at random (neighbouring quarters of
// one colour merged, as a level file reads). The level-set tools solve thousands of such boards, so
// the figure that matters is the time of one Solve with its measures, and the states it visits.
// Each board size runs on the packed state form the game's boards take and, in the same run, on
// the general byte form it falls back to, so the ratio between the two rows is the packed form's
// gain.

#include "levels/solver/Solver.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kFullWeight = 100;
constexpr int kQuarter = kFullWeight / 4;

// A board of `bottles` bottles, two of them empty, dealt from a seeded shuffle.
decant::solver::Puzzle Deal(int bottles, std::uint32_t seed) {
    const int colors = bottles - 2;
    std::vector<int> quarters;
    for (int c = 1; c <= colors; ++c)
        quarters.insert(quarters.end(), 4, c);
    // A Fisher-Yates shuffle of our own, so the boards are the same with every standard library.
    std::mt19937 random(seed);
    for (std::size_t i = quarters.size() - 1; i > 0; --i)
        std::swap(quarters[i], quarters[random() % (i + 1)]);
    decant::solver::Puzzle puzzle;
    puzzle.capacity = kFullWeight;
    puzzle.bottles.resize(static_cast<std::size_t>(bottles));
    for (int b = 0; b < colors; ++b) {
        auto& layers = puzzle.bottles[static_cast<std::size_t>(b)];
        for (int q = 0; q < 4; ++q) {
            const int color = quarters[static_cast<std::size_t>(b * 4 + q)];
            if (!layers.empty() && layers.back().color == color)
                layers.back().weight += kQuarter;
            else
                layers.push_back({color, kQuarter});
        }
    }
    return puzzle;
}

// Each iteration solves every board of a fixed set of eight; the figures are per board.
void BM_Solve(benchmark::State& state) {
    const int bottles = static_cast<int>(state.range(0));
    const bool measureDeadEnds = state.range(1) != 0;
    const bool bytes = state.range(2) != 0;
    constexpr int kBoards = 8;
    std::vector<decant::solver::Puzzle> boards;
    for (int i = 0; i < kBoards; ++i)
        boards.push_back(Deal(bottles, 1000u + static_cast<std::uint32_t>(i)));
    decant::solver::Options options;
    options.measureDeadEnds = measureDeadEnds;
    options.stateForm = bytes ? decant::solver::StateForm::Bytes : decant::solver::StateForm::Compact;
    double states = 0;
    double moves = 0;
    double solvable = 0;
    double unknown = 0;
    for (auto _ : state) {
        for (const decant::solver::Puzzle& board : boards) {
            const decant::solver::Result result = decant::solver::Solve(board, options);
            benchmark::DoNotOptimize(result.measures.states);
            states += static_cast<double>(result.measures.states);
            moves += static_cast<double>(result.measures.states) * result.measures.averageBranching;
            solvable += result.verdict == decant::solver::Verdict::Solvable ? 1 : 0;
            unknown += result.verdict == decant::solver::Verdict::Unknown ? 1 : 0;
        }
    }
    const double solves = static_cast<double>(state.iterations()) * kBoards;
    // Seconds per board ("37m" is 37 milliseconds).
    state.counters["perBoard"] =
        benchmark::Counter(solves, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["states"] = states / solves;
    state.counters["solvable"] = solvable / solves;
    state.counters["unknown"] = unknown / solves;
    state.counters["states/s"] = benchmark::Counter(states, benchmark::Counter::kIsRate);
    // Seconds per state met ("380n" is 380 nanoseconds), the search's figure of merit.
    state.counters["perState"] =
        benchmark::Counter(states, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Pours tried, each a canonical form and a look-up: the search's inner loop.
    state.counters["pours/s"] = benchmark::Counter(moves, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Solve)
    ->ArgNames({"bottles", "deadEnds", "bytes"})
    ->ArgsProduct({{6, 10, 14}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
