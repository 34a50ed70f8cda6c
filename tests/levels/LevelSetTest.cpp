// The shipped level set in assets/levels/: every file reads, is well formed, is solved by the
// solution stored in it, and is a puzzle of its own; the opening levels are small, the bottle
// count climbs without sudden drops, and the stored difficulty keeps rising to the last level.
// Replaying the stored solutions is the proof of solvability, so the whole set is re-proved in a
// moment; the solver itself runs only on a sample, to show the stored solutions are shortest.

#include "levels/LevelFileFormat.h"
#include "levels/solver/Solver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using decant::LevelFileFormat;

constexpr int kFullWeight = 100;
constexpr int kSlots = LevelFileFormat::MaxColorInBottle;
constexpr int kPaletteSize = 12;

struct ShippedLevel {
    std::string name;
    std::string text;
    // The first member's array, as the tools write it; EveryLevelIsWellFormed checks that the
    // game's reader reads the same.
    std::vector<int> slots;
    nlohmann::ordered_json members;
};

std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The slot array that the tools write as the first member, or nothing.
std::vector<int> FirstMemberSlots(const nlohmann::ordered_json& members) {
    std::vector<int> slots;
    if (!members.is_object() || members.empty() || !members.begin()->is_array()) return slots;
    for (const auto& slot : *members.begin())
        slots.push_back(slot.is_number_integer() ? slot.get<int>() : 0);
    return slots;
}

// Every level-*.json in name order, which is level order. Read once for all tests, and parsed
// once: every test's process reads the whole set, so a second parse would cost each of them.
const std::vector<ShippedLevel>& Levels() {
    static const std::vector<ShippedLevel> levels = [] {
        std::vector<fs::path> paths;
        for (const auto& entry : fs::directory_iterator(fs::path(DECANT_SOURCE_DIR) / "assets" / "levels")) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("level-") && name.ends_with(".json")) paths.push_back(entry.path());
        }
        std::sort(paths.begin(), paths.end());
        std::vector<ShippedLevel> read;
        for (const fs::path& path : paths) {
            std::string text = ReadText(path);
            auto members = nlohmann::ordered_json::parse(text, nullptr, false);
            std::vector<int> slots = FirstMemberSlots(members);
            read.push_back({path.filename().string(), std::move(text), std::move(slots), std::move(members)});
        }
        return read;
    }();
    return levels;
}

decant::solver::Puzzle ToPuzzle(const std::vector<int>& slots) {
    decant::solver::Puzzle puzzle;
    puzzle.capacity = kFullWeight;
    for (const auto& layers : LevelFileFormat::SlotsToLayers(slots, kFullWeight)) {
        auto& bottle = puzzle.bottles.emplace_back();
        for (const auto& [colour, weight] : layers)
            bottle.push_back({colour, weight});
    }
    return puzzle;
}

std::vector<decant::solver::Move> StoredSolution(const ShippedLevel& level) {
    std::vector<decant::solver::Move> moves;
    if (level.members.is_object() && level.members.contains("solution"))
        for (const auto& pair : level.members["solution"])
            moves.push_back({pair.at(0).get<int>(), pair.at(1).get<int>()});
    return moves;
}

int StoredMoves(const ShippedLevel& level) {
    if (!level.members.is_object() || !level.members.contains("moves")) return -1;
    return level.members["moves"].get<int>();
}

// A stored measure, or -1 when the file has none.
double StoredMeasure(const ShippedLevel& level, const char* member) {
    if (!level.members.is_object() || !level.members.contains(member) || !level.members[member].is_number())
        return -1;
    return level.members[member].get<double>();
}

// The smallest, over all bottle orders, of the slots with colours renumbered by first appearance:
// equal exactly for levels that are one puzzle up to colour renaming and bottle order. Only
// bottles tying for the smallest next block can start the smallest form, so only they are tried.
class CanonicalForm {
public:
    explicit CanonicalForm(const std::vector<int>& slots) {
        for (std::size_t start = 0; start < slots.size(); start += kSlots)
            _bottles.emplace_back(slots.begin() + static_cast<long>(start),
                                  slots.begin() + static_cast<long>(std::min(slots.size(), start + kSlots)));
        _used.assign(_bottles.size(), false);
    }

    std::vector<int> Get() {
        std::map<int, int> names;
        Grow(names, {});
        return _best;
    }

private:
    static std::vector<int> Block(const std::vector<int>& bottle, std::map<int, int>& names) {
        std::vector<int> block;
        for (const int colour : bottle) {
            if (colour <= 0) {
                block.push_back(0);
                continue;
            }
            const auto [it, added] = names.try_emplace(colour, static_cast<int>(names.size()) + 1);
            block.push_back(it->second);
        }
        block.resize(kSlots, 0);
        return block;
    }

    void Grow(const std::map<int, int>& names, const std::vector<int>& prefix) {
        if (prefix.size() == _bottles.size() * kSlots) {
            if (_best.empty() || prefix < _best) _best = prefix;
            return;
        }
        std::vector<int> smallest;
        std::vector<std::size_t> ties;
        for (std::size_t b = 0; b < _bottles.size(); ++b) {
            if (_used[b]) continue;
            auto scratch = names;
            const auto block = Block(_bottles[b], scratch);
            if (ties.empty() || block < smallest) {
                smallest = block;
                ties = {b};
            } else if (block == smallest && std::none_of(ties.begin(), ties.end(), [&](std::size_t t) {
                           return _bottles[t] == _bottles[b];
                       })) {
                ties.push_back(b);
            }
        }
        auto next = prefix;
        next.insert(next.end(), smallest.begin(), smallest.end());
        if (!_best.empty() &&
            !std::lexicographical_compare(next.begin(), next.end(), _best.begin(),
                                          _best.begin() + static_cast<long>(next.size())) &&
            !std::equal(next.begin(), next.end(), _best.begin()))
            return;
        for (const std::size_t b : ties) {
            auto named = names;
            Block(_bottles[b], named);
            _used[b] = true;
            Grow(named, next);
            _used[b] = false;
        }
    }

    std::vector<std::vector<int>> _bottles;
    std::vector<bool> _used;
    std::vector<int> _best;
};

TEST(LevelSetTest, TheSetIsThereInLevelOrder) {
    const auto& levels = Levels();
    // Past the last file the game cycles through the 199 before it, so it needs at least 200.
    ASSERT_GE(levels.size(), 200u);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "level-%04zu.json", i);
        EXPECT_EQ(levels[i].name, expected);
    }
}

TEST(LevelSetTest, EveryLevelIsWellFormed) {
    for (const ShippedLevel& level : Levels()) {
        SCOPED_TRACE(level.name);
        const auto read = LevelFileFormat::ReadSlots(level.text);
        ASSERT_TRUE(read.Ok()) << read.Error().message;
        EXPECT_EQ(read.Value(), level.slots) << "the game reads other slots than the tools wrote";
        ASSERT_TRUE(level.members.is_object());
        EXPECT_EQ(level.members.begin().key(), "slots");
        ASSERT_EQ(level.slots.size() % kSlots, 0u);
        const int bottles = LevelFileFormat::BottleCount(level.slots.size());
        EXPECT_GE(bottles, 3);
        EXPECT_LE(bottles, 14);
        std::map<int, int> weights;
        for (const auto& layers : LevelFileFormat::SlotsToLayers(level.slots, kFullWeight))
            for (const auto& [colour, weight] : layers)
                weights[colour] += weight;
        for (const auto& [colour, weight] : weights) {
            EXPECT_GE(colour, 1);
            EXPECT_LE(colour, kPaletteSize);
            EXPECT_EQ(weight, kFullWeight) << "colour " << colour;
        }
        EXPECT_EQ(level.members.value("bottles", -1), bottles);
        EXPECT_EQ(level.members.value("colors", -1), static_cast<int>(weights.size()));
    }
}

TEST(LevelSetTest, TheStoredSolutionSolvesEveryLevel) {
    for (const ShippedLevel& level : Levels()) {
        SCOPED_TRACE(level.name);
        decant::solver::Puzzle puzzle = ToPuzzle(level.slots);
        ASSERT_FALSE(decant::solver::IsSolved(puzzle));
        const auto solution = StoredSolution(level);
        for (std::size_t i = 0; i < solution.size(); ++i)
            ASSERT_TRUE(decant::solver::ApplyMove(puzzle, solution[i]))
                << "move " << i << ": " << solution[i].from << " -> " << solution[i].to;
        EXPECT_TRUE(decant::solver::IsSolved(puzzle));
        EXPECT_EQ(StoredMoves(level), static_cast<int>(solution.size()));
    }
}

TEST(LevelSetTest, NoTwoLevelsAreTheSamePuzzle) {
    std::map<std::vector<int>, std::string> seen;
    for (const ShippedLevel& level : Levels()) {
        const auto [first, added] = seen.emplace(CanonicalForm(level.slots).Get(), level.name);
        EXPECT_TRUE(added) << level.name << " is the same puzzle as " << first->second;
    }
}

TEST(LevelSetTest, CanonicalFormIgnoresColourNamesAndBottleOrderOnly) {
    // The yardstick of the test above: renaming and reordering keep the form, a swap of two
    // quarters changes it.
    const std::vector<int> level = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<int> renamed = {7, 4, 9, 7, 4, 9, 7, 4, 9, 7, 4, 9, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<int> reordered = {0, 0, 0, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 3, 1, 2, 1, 2, 3, 1};
    const std::vector<int> swapped = {2, 1, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto form = CanonicalForm(level).Get();
    EXPECT_EQ(CanonicalForm(renamed).Get(), form);
    EXPECT_EQ(CanonicalForm(reordered).Get(), form);
    EXPECT_NE(CanonicalForm(swapped).Get(), form);
}

TEST(LevelSetTest, BottleCountsStartSmallAndNeverDropFar) {
    const auto& levels = Levels();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(levels[i].name);
        const int bottles = LevelFileFormat::BottleCount(levels[i].slots.size());
        if (i < 10) {
            EXPECT_GE(bottles, 3);
            EXPECT_LE(bottles, 5);
        }
        if (i > 0) {
            EXPECT_GE(bottles, LevelFileFormat::BottleCount(levels[i - 1].slots.size()) - 3);
        }
    }
    EXPECT_EQ(LevelFileFormat::BottleCount(levels.front().slots.size()), 3);
}

TEST(LevelSetTest, DifficultyKeepsRisingToTheLastLevel) {
    // From the stored measures, without solving: the mean difficulty of every fifty levels of the
    // first thousand is at least that of the fifty before, the last fifty average at least 1.2
    // times levels 350 to 399 (the last ones before the climb no longer grows the board), and their
    // shortest solutions are longer on average, so the levels and not only the score get harder.
    constexpr std::size_t kLevels = 1000;
    constexpr std::size_t kBlock = 50;
    constexpr std::size_t kBase = 350 / kBlock;
    constexpr double kLateRise = 1.2;
    const auto& levels = Levels();
    ASSERT_GE(levels.size(), kLevels);
    std::vector<double> difficulty(kLevels / kBlock, 0);
    std::vector<double> moves(kLevels / kBlock, 0);
    for (std::size_t i = 0; i < kLevels; ++i) {
        SCOPED_TRACE(levels[i].name);
        const double score = StoredMeasure(levels[i], "difficulty");
        const double deadEnds = StoredMeasure(levels[i], "deadEnds");
        const double branching = StoredMeasure(levels[i], "branching");
        ASSERT_GE(score, 0);
        ASSERT_GE(deadEnds, 0);
        ASSERT_GE(branching, 0);
        // The stored score is the score of the stored measures (each rounded to three decimals).
        const int length = StoredMoves(levels[i]);
        EXPECT_NEAR(score, length * (1 + 2 * deadEnds) + branching, 0.002 + 0.001 * 2 * length);
        difficulty[i / kBlock] += score / kBlock;
        moves[i / kBlock] += static_cast<double>(length) / kBlock;
    }
    for (std::size_t b = 1; b < difficulty.size(); ++b)
        EXPECT_GE(difficulty[b], difficulty[b - 1])
            << "levels " << b * kBlock << " to " << (b + 1) * kBlock - 1 << " average " << difficulty[b]
            << ", the fifty before " << difficulty[b - 1];
    EXPECT_GE(difficulty.back(), kLateRise * difficulty[kBase])
        << "the last fifty average " << difficulty.back() << ", levels 350 to 399 " << difficulty[kBase];
    EXPECT_GT(moves.back(), moves[kBase]) << "shortest solutions: the last fifty average " << moves.back()
                                          << " pours, levels 350 to 399 " << moves[kBase];
}

TEST(LevelSetTest, StoredSolutionsAreShortestOnASample) {
    const auto& levels = Levels();
    decant::solver::Options options;
    options.measureDeadEnds = false;
    // One level in fifty, at every position of the ten-level cycles in turn (not just the first).
    for (std::size_t k = 0; 50 * k < levels.size(); ++k) {
        const std::size_t i = std::min(levels.size() - 1, 50 * k + k % 10);
        SCOPED_TRACE(levels[i].name);
        const auto result = decant::solver::Solve(ToPuzzle(levels[i].slots), options);
        ASSERT_EQ(result.verdict, decant::solver::Verdict::Solvable);
        EXPECT_EQ(static_cast<int>(result.solution.size()), StoredMoves(levels[i]));
    }
}

} // namespace
