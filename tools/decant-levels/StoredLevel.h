#pragma once
// A level file as the level tool reads and writes it: the slots the game reads, and the members
// after them that only the tools use (the shortest solution and the measures of the set's
// generator). Reading never throws; a member that is missing or of the wrong type stays empty.

#include "engine/core/Result.h"
#include "levels/solver/Solver.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace decant {

struct StoredLevel {
    std::vector<int> slots;
    // Slot positions whose element was not a whole number (read as empty slots).
    std::vector<std::size_t> nonIntegerSlots;
    std::optional<int> moves;
    std::optional<std::vector<solver::Move>> solution;
    std::optional<double> difficulty;
    std::optional<double> branching;
    std::optional<double> deadEnds;

    // Every level file has a fill line of 100 (four quarters of 25).
    static constexpr int kFullWeight = 100;

    // An error giving the reason when the text is not a level file (see LevelFileFormat).
    static engine::Result<StoredLevel> Parse(const std::string& text);
    // As Parse, or the error "cannot open it".
    static engine::Result<StoredLevel> Load(const std::filesystem::path& path);

    // The file's text: {"slots": [...], "bottles", "colors", "moves", "solution", "difficulty",
    // "branching", "deadEnds"}; measures are rounded to three decimals so the text is the same on
    // every machine.
    static std::string Write(const std::vector<int>& slots, const std::vector<solver::Move>& solution,
                             const solver::Measures& measures, double difficulty);

    // The solver's model of these slots, colour numbers as in the file.
    static solver::Puzzle ToPuzzle(const std::vector<int>& slots);
    static int BottleCount(const std::vector<int>& slots);
    // Distinct colour numbers >= 1.
    static int ColorCount(const std::vector<int>& slots);
};

} // namespace decant
