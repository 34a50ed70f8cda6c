#pragma once
// Makes the game's level set from a seed: for each level index it deals random boards of the
// shape the schedule asks for, solves each, and keeps the first that is solvable, new (no earlier
// level is the same puzzle up to colour renaming and bottle order) and inside the index's
// difficulty window (and, when the schedule asks, of a shortest solution long enough). The same seed and
// count give the same levels whatever the number of threads: every level draws from a random stream of its
// own, and levels are accepted in index order.
//
// Difficulty windows are quantiles of a calibration sample per shape, dealt from the seed as well,
// or a score the schedule aims at. A level that finds nothing in its window for a long while widens
// it step by step, so the run always ends.

#include "LevelSchedule.h"
#include "levels/solver/Solver.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace decant {

class LevelRandom;

struct GeneratedLevel {
    std::vector<int> slots;
    solver::Result result;
    double difficulty = 0;
    LevelTarget target;
    // The window actually used, in score units, after any widening.
    double lowScore = 0;
    double highScore = 0;
    // Boards dealt for this level until it was accepted.
    int attempts = 0;
};

class LevelSetGenerator {
public:
    struct Options {
        std::uint64_t seed = 1;
        int count = 1000;
        int jobs = 1;
        // Boards per shape whose difficulties define its quantiles.
        int calibrationDeals = 160;
        std::size_t maxStates = 2'000'000;
        // What each level index asks for; empty for the shipped set's LevelSchedule::For.
        std::function<LevelTarget(int)> schedule;
    };

    explicit LevelSetGenerator(Options options) : _options(std::move(options)) {}

    // `accepted` is called for each level in index order as soon as it is settled.
    std::vector<GeneratedLevel> Run(const std::function<void(int, const GeneratedLevel&)>& accepted = {});

    // One random board of `shape` as level-file slots, or nothing when a bottle came out already
    // complete or, for a split deal, a quarter came to lie on its own colour (the caller deals
    // again).
    static std::optional<std::vector<int>> Deal(const LevelShape& shape, LevelRandom& random);

    // The calibration sample's sorted scores per shape (after Run()).
    const std::map<LevelShape, std::vector<double>>& Calibration() const { return _calibration; }

private:
    struct Candidate;
    struct Search;

    void Calibrate(const std::vector<LevelShape>& shapes);
    solver::Result SolveSlots(const std::vector<int>& slots) const;
    std::optional<Candidate> NextCandidate(Search& search) const;
    // The window `search` accepts now, in score units, after any widening.
    std::pair<double, double> Window(const Search& search) const;
    static bool GivenUp(const Search& search);
    double ScoreAt(const LevelShape& shape, double quantile) const;
    LevelTarget TargetFor(int index) const;

    Options _options;
    std::map<LevelShape, std::vector<double>> _calibration;
};

} // namespace decant
