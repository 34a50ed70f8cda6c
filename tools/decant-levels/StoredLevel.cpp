/*
 * Turns a level file's text into a StoredLevel and a solved board back into text. Load reads the
 * bytes and hands them to Parse, where LevelFileFormat alone decides whether the text is a level;
 * a second pass then picks up the tools' members, through helpers that return empty instead of
 * failing. Write goes the other way, adding the solution and the measures after the slots. The
 * solver's board and both counts are derived from the slots on demand.
 */
#include "StoredLevel.h"

#include "levels/LevelFileFormat.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace decant {
namespace {

using Json = nlohmann::ordered_json;

// Three decimals, halves away from zero: 0.12345 becomes 123.45, then 123, then 0.123.
double Rounded(double value) {
    return std::round(value * 1000.0) / 1000.0;
}

std::optional<double> NumberMember(const Json& root, const char* name) {
    const auto found = root.find(name);
    if (found == root.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

std::optional<std::vector<solver::Move>> SolutionMember(const Json& root) {
    const auto found = root.find("solution");
    if (found == root.end() || !found->is_array()) return std::nullopt;
    std::vector<solver::Move> moves;
    for (const Json& pair : *found) {
        // One malformed pair discards the whole list, so a caller never replays part of a
        // solution. An empty array is still a solution, of no moves, and differs from a missing
        // one.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() ||
            !pair[1].is_number_integer())
            return std::nullopt;
        moves.push_back({pair[0].get<int>(), pair[1].get<int>()});
    }
    return moves;
}

} // namespace

engine::Result<StoredLevel> StoredLevel::Parse(const std::string& text) {
    StoredLevel level;
    engine::Result<std::vector<int>> slots = LevelFileFormat::ReadSlots(text, &level.nonIntegerSlots);
    if (!slots) return slots.Error();
    level.slots = std::move(slots).Value();
    // ReadSlots accepted the text, so it is JSON; only objects carry the tools' members.
    const Json root = Json::parse(text, nullptr, false);
    if (!root.is_object()) return level;
    // A whole number written as 12.0 counts as 12; 12.5 leaves the member empty.
    if (const auto moves = NumberMember(root, "moves"); moves && std::trunc(*moves) == *moves)
        level.moves = static_cast<int>(*moves);
    level.solution = SolutionMember(root);
    level.difficulty = NumberMember(root, "difficulty");
    level.branching = NumberMember(root, "branching");
    level.deadEnds = NumberMember(root, "deadEnds");
    return level;
}

engine::Result<StoredLevel> StoredLevel::Load(const std::filesystem::path& path) {
    // Binary mode keeps line ends as they are in the file.
    std::ifstream file(path, std::ios::binary);
    if (!file) return engine::Error{"cannot open it"};
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str());
}

std::string StoredLevel::Write(const std::vector<int>& slots, const std::vector<solver::Move>& solution,
                               const solver::Measures& measures, double difficulty) {
    Json moves = Json::array();
    for (const solver::Move& move : solution)
        moves.push_back(Json::array({move.from, move.to}));
    // The ordered JSON type keeps members in the order they are assigned, so reordering these
    // lines changes the bytes of every file written.
    Json extra;
    extra["bottles"] = BottleCount(slots);
    extra["colors"] = ColorCount(slots);
    extra["moves"] = static_cast<int>(solution.size());
    extra["solution"] = std::move(moves);
    extra["difficulty"] = Rounded(difficulty);
    extra["branching"] = Rounded(measures.averageBranching);
    extra["deadEnds"] = Rounded(measures.deadEndShare);
    return LevelFileFormat::Write(slots, extra);
}

solver::Puzzle StoredLevel::ToPuzzle(const std::vector<int>& slots) {
    solver::Puzzle puzzle;
    puzzle.capacity = kFullWeight;
    for (const auto& layers : LevelFileFormat::SlotsToLayers(slots, kFullWeight)) {
        auto& bottle = puzzle.bottles.emplace_back();
        for (const auto& [colour, weight] : layers)
            bottle.push_back({colour, weight});
    }
    return puzzle;
}

int StoredLevel::BottleCount(const std::vector<int>& slots) {
    return LevelFileFormat::BottleCount(slots.size());
}

int StoredLevel::ColorCount(const std::vector<int>& slots) {
    // The set drops repeats, and zeros are left out: 1, 1, 0, 2 gives two colours.
    std::set<int> colours;
    for (const int slot : slots)
        if (slot > 0) colours.insert(slot);
    return static_cast<int>(colours.size());
}

} // namespace decant
