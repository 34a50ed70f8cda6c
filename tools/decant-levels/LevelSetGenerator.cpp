#include "LevelSetGenerator.h"

#include "LevelCanon.h"
#include "LevelDifficulty.h"
#include "LevelRandom.h"
#include "ParallelFor.h"
#include "StoredLevel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace decant {
namespace {

constexpr int kSlotsPerBottle = 4;
// The palette lists its clearest colours first; boards with few colours use only these.
constexpr int kDistinctColours = 7;
// Random streams: level i draws from stream i, calibration from streams above every level.
constexpr std::uint64_t kCalibrationStream = 1'000'000'000;
// A level that has dealt this many boards without one in its window widens the window a little.
// A level that aims at a score counts only the solvable boards that missed it, since some of its
// shapes are solvable in one deal of thousands.
constexpr int kWidenEvery = 150;
constexpr double kWidenStep = 0.05;
constexpr double kScoreWidenStep = 1.0;
// Past this many deals (or, aiming at a score, solvable misses) a level gives up: its shape has
// run out of new solvable boards. Aiming at a score it also stops after kGiveUpAfterDeals deals,
// for a shape that is hardly ever solvable.
constexpr int kGiveUpAfter = 20000;
constexpr int kGiveUpAfterDeals = 10'000'000;

std::uint64_t ShapeStream(const LevelShape& shape) {
    return kCalibrationStream + static_cast<std::uint64_t>(shape.bottles * 1000 + shape.colors * 10) +
           static_cast<std::uint64_t>(shape.fill);
}

// Whether two neighbouring quarters of one bottle share a colour (one layer of two or more).
bool HasDoubleLayer(const std::vector<std::vector<int>>& bottles) {
    return std::any_of(bottles.begin(), bottles.end(), [](const std::vector<int>& bottle) {
        return std::adjacent_find(bottle.begin(), bottle.end()) != bottle.end();
    });
}

// Bottom-first contents of each bottle, as file slots (top first).
std::vector<int> ToSlots(const std::vector<std::vector<int>>& bottles) {
    std::vector<int> slots;
    for (const auto& bottle : bottles) {
        for (int slot = kSlotsPerBottle - 1; slot >= 0; --slot) {
            const auto height = static_cast<std::size_t>(slot);
            slots.push_back(height < bottle.size() ? bottle[height] : 0);
        }
    }
    return slots;
}

} // namespace

struct LevelSetGenerator::Candidate {
    std::vector<int> slots;
    std::string canon;
    solver::Result result;
    double difficulty = 0;
    double lowScore = 0;
    double highScore = 0;
};

struct LevelSetGenerator::Search {
    Search(const LevelTarget& levelTarget, std::uint64_t seed, int index)
        : target(levelTarget), random(seed, static_cast<std::uint64_t>(index)) {}

    LevelTarget target;
    LevelRandom random;
    int attempts = 0;
    // Solvable boards outside the window or shorter than the target asks.
    int misses = 0;
    std::vector<Candidate> found;
};

std::optional<std::vector<int>> LevelSetGenerator::Deal(const LevelShape& shape, LevelRandom& random) {
    // Which palette colours this board uses, then every quarter of every colour in random order.
    // Small boards pick among the palette's first entries, its most distinct colours.
    std::vector<int> palette;
    for (int colour = 1; colour <= std::max(shape.colors, kDistinctColours); ++colour)
        palette.push_back(colour);
    random.Shuffle(palette);
    std::vector<int> quarters;
    for (int c = 0; c < shape.colors; ++c)
        quarters.insert(quarters.end(), kSlotsPerBottle, palette[static_cast<std::size_t>(c)]);
    random.Shuffle(quarters);

    std::vector<std::vector<int>> bottles(static_cast<std::size_t>(shape.bottles));
    if (shape.fill != LevelFill::Spread) {
        for (std::size_t q = 0; q < quarters.size(); ++q)
            bottles[q / kSlotsPerBottle].push_back(quarters[q]);
    } else {
        for (const int quarter : quarters) {
            std::vector<std::size_t> open;
            for (std::size_t b = 0; b < bottles.size(); ++b)
                if (bottles[b].size() < kSlotsPerBottle) open.push_back(b);
            bottles[open[static_cast<std::size_t>(random.Below(static_cast<int>(open.size())))]].push_back(
                quarter);
        }
    }
    for (const auto& bottle : bottles) {
        const bool complete =
            bottle.size() == kSlotsPerBottle &&
            std::all_of(bottle.begin(), bottle.end(), [&](int c) { return c == bottle[0]; });
        if (complete) return std::nullopt;
    }
    // Rejecting the deal, rather than mending it, keeps every split deal equally likely.
    if (shape.fill == LevelFill::Split && HasDoubleLayer(bottles)) return std::nullopt;
    return ToSlots(bottles);
}

solver::Result LevelSetGenerator::SolveSlots(const std::vector<int>& slots) const {
    solver::Options options;
    options.maxStates = _options.maxStates;
    options.measureDeadEnds = true;
    return solver::Solve(StoredLevel::ToPuzzle(slots), options);
}

void LevelSetGenerator::Calibrate(const std::vector<LevelShape>& shapes) {
    struct Sample {
        std::size_t shape;
        std::vector<int> slots;
        double score = 0;
        bool solvable = false;
    };
    std::vector<Sample> samples;
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        LevelRandom random(_options.seed, ShapeStream(shapes[s]));
        for (int dealt = 0; dealt < _options.calibrationDeals;) {
            if (auto slots = LevelSetGenerator::Deal(shapes[s], random)) {
                samples.push_back({s, std::move(*slots)});
                ++dealt;
            }
        }
    }
    ParallelFor(static_cast<int>(samples.size()), _options.jobs, [&](int i) {
        Sample& sample = samples[static_cast<std::size_t>(i)];
        const solver::Result result = SolveSlots(sample.slots);
        sample.solvable = result.verdict == solver::Verdict::Solvable;
        sample.score = LevelDifficulty::Score(result.measures);
    });
    _calibration.clear();
    for (const LevelShape& shape : shapes)
        _calibration[shape];
    for (const Sample& sample : samples)
        if (sample.solvable) _calibration[shapes[sample.shape]].push_back(sample.score);
    for (auto& [shape, scores] : _calibration)
        std::sort(scores.begin(), scores.end());
}

LevelTarget LevelSetGenerator::TargetFor(int index) const {
    return _options.schedule ? _options.schedule(index) : LevelSchedule::For(index);
}

double LevelSetGenerator::ScoreAt(const LevelShape& shape, double quantile) const {
    const auto found = _calibration.find(shape);
    if (quantile <= 0 || found == _calibration.end() || found->second.empty())
        return -std::numeric_limits<double>::infinity();
    if (quantile >= 1) return std::numeric_limits<double>::infinity();
    const std::vector<double>& scores = found->second;
    const auto at =
        static_cast<std::size_t>(std::floor(quantile * static_cast<double>(scores.size() - 1) + 0.5));
    return scores[std::min(at, scores.size() - 1)];
}

std::pair<double, double> LevelSetGenerator::Window(const Search& search) const {
    const LevelTarget& target = search.target;
    if (target.score) {
        const int widened = search.misses / kWidenEvery;
        const double half = LevelTarget::kScoreHalfWidth + widened * kScoreWidenStep;
        return {*target.score - half, *target.score + half};
    }
    const int widened = search.attempts / kWidenEvery;
    return {ScoreAt(target.shape, target.lowQuantile - widened * kWidenStep),
            ScoreAt(target.shape, target.highQuantile + widened * kWidenStep)};
}

bool LevelSetGenerator::GivenUp(const Search& search) {
    if (search.target.score) return search.misses >= kGiveUpAfter || search.attempts >= kGiveUpAfterDeals;
    return search.attempts >= kGiveUpAfter;
}

std::optional<LevelSetGenerator::Candidate> LevelSetGenerator::NextCandidate(Search& search) const {
    while (!GivenUp(search)) {
        const auto [low, high] = Window(search);
        ++search.attempts;
        auto slots = Deal(search.target.shape, search.random);
        if (!slots) continue;
        Candidate candidate;
        candidate.result = SolveSlots(*slots);
        if (candidate.result.verdict != solver::Verdict::Solvable) continue;
        candidate.difficulty = LevelDifficulty::Score(candidate.result.measures);
        const bool tooShort = candidate.result.measures.solutionLength < search.target.minMoves;
        if (tooShort || candidate.difficulty < low || candidate.difficulty > high) {
            ++search.misses;
            continue;
        }
        candidate.canon = LevelCanon::Of(*slots);
        const bool seen = std::any_of(search.found.begin(), search.found.end(),
                                      [&](const Candidate& other) { return other.canon == candidate.canon; });
        if (seen) continue;
        candidate.slots = std::move(*slots);
        candidate.lowScore = low;
        candidate.highScore = high;
        return candidate;
    }
    return std::nullopt;
}

std::vector<GeneratedLevel>
LevelSetGenerator::Run(const std::function<void(int, const GeneratedLevel&)>& accepted) {
    // Only windows given as quantiles need a shape's calibration sample.
    std::vector<LevelShape> shapes;
    for (int i = 0; i < _options.count; ++i) {
        const LevelTarget target = TargetFor(i);
        if (target.score) continue;
        const LevelShape shape = target.shape;
        if (std::find(shapes.begin(), shapes.end(), shape) == shapes.end()) shapes.push_back(shape);
    }
    Calibrate(shapes);

    // Every level finds its first candidate on its own; only a candidate that turns out to repeat
    // an earlier level makes that level search on, in index order.
    std::vector<Search> searches;
    searches.reserve(static_cast<std::size_t>(_options.count));
    for (int i = 0; i < _options.count; ++i)
        searches.emplace_back(TargetFor(i), _options.seed, i);
    ParallelFor(_options.count, _options.jobs, [&](int i) {
        Search& search = searches[static_cast<std::size_t>(i)];
        if (auto candidate = NextCandidate(search)) search.found.push_back(std::move(*candidate));
    });

    std::vector<GeneratedLevel> levels;
    std::set<std::string> taken;
    for (int i = 0; i < _options.count; ++i) {
        Search& search = searches[static_cast<std::size_t>(i)];
        const Candidate* chosen = nullptr;
        for (;;) {
            for (const Candidate& candidate : search.found)
                if (!taken.contains(candidate.canon)) {
                    chosen = &candidate;
                    break;
                }
            if (chosen != nullptr) break;
            auto candidate = NextCandidate(search);
            if (!candidate) break;
            search.found.push_back(std::move(*candidate));
        }
        if (chosen == nullptr) return levels;
        taken.insert(chosen->canon);
        GeneratedLevel level;
        level.slots = chosen->slots;
        level.result = chosen->result;
        level.difficulty = chosen->difficulty;
        level.target = search.target;
        level.lowScore = chosen->lowScore;
        level.highScore = chosen->highScore;
        level.attempts = search.attempts;
        if (accepted) accepted(i, level);
        levels.push_back(std::move(level));
    }
    return levels;
}

} // namespace decant
