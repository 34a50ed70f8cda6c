/*
 * Turns the saved level index into bottles: FileIndexFor picks a file, its text is parsed into a
 * flat list of slots, and the list is cut into bottles whose slots are merged into weighted
 * layers. A file that fails on the way is replaced by the fallback level, while settings that
 * cannot make a level give an empty result and Init stops. What was parsed then passes through the
 * base class's store for that index before bottles are made, so the file is read even when a kept
 * level is played.
 */
#include "levels/GenerateBottleFromFile.h"

#include "core/ColorObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "levels/BottlesGenerator.h"
#include "levels/LevelFileFormat.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <map>
#include <string>

namespace decant {
namespace {

// The slots are cut into bottles with this class's constant, while the format code has its own;
// the build stops if the two drift apart.
static_assert(GenerateBottleFromFile::MaxColorInBottle == LevelFileFormat::MaxColorInBottle);

// Past the last file, levels cycle through this many files that end one before the last.
constexpr int kReplayWindow = 199;
constexpr int kReplayBack = 200;

} // namespace

void GenerateBottleFromFile::Init() {
    if (bottlesGenerator == nullptr) {
        engine::Log::Error(gameObject(), "No bottles generator: the level is not built");
        return;
    }
    // Read once, so that the level parsed and the entry it is stored under belong to the same
    // index.
    const int index = CurrentLevelIndex();
    BottlesData data = GetBottlesData(index);
    if (data.empty()) return; // the reason is logged
    GenerateBottles(GetSavedBottlesData(index, std::move(data)));
}

BottlesData GenerateBottleFromFile::GetBottlesData(int targetLevelIndex) const {
    // Gives nothing instead of the fallback level, because the fallback is made from the same
    // palette and full weight that failed here. Passing the slots per bottle makes sure that each
    // slot gets a whole share of the weight.
    if (!CanBuild(MaxColorInBottle)) return {};
    targetLevelIndex = NonNegativeLevelIndex(targetLevelIndex);
    const int fileIndex = FileIndexFor(targetLevelIndex, static_cast<int>(levelDataFiles.size()));
    // With the index already raised to 0 or more, a negative result can only mean an empty file
    // list.
    if (fileIndex < 0) {
        engine::Log::Error(gameObject(), "No level files: level {0} is the fallback level", targetLevelIndex);
        return Fallback();
    }
    const LevelFile& file = levelDataFiles[static_cast<std::size_t>(fileIndex)];
    engine::Log::Info(file.name, "Loading In File: {0}", file.name);
    const std::optional<std::string> text = file.ReadText();
    if (!text)
        engine::Log::Error(file.name, "Level file {0} cannot be read ({1})", file.name, file.path.string());
    // A file without text and a text that is no level both end as an empty optional, so one branch
    // below handles the two after each has logged its own cause.
    std::optional<BottlesData> data = text ? TextDataToBottlesData(*text, file.name) : std::nullopt;
    if (!data) {
        engine::Log::Error(file.name, "Level {0} is the fallback level", targetLevelIndex);
        return Fallback();
    }
    return std::move(*data);
}

std::optional<BottlesData> GenerateBottleFromFile::TextDataToBottlesData(std::string_view data,
                                                                         std::string_view source) const {
    // Filled by the parser and reported only once the text has proved to be a level, so a rejected
    // file logs one error without a trail of warnings.
    std::vector<std::size_t> nonIntegers;
    const engine::Result<std::vector<int>> slots = LevelFileFormat::ReadSlots(data, &nonIntegers);
    if (!slots) {
        engine::Log::Error(source, "Level file {0} is not a level: {1}", source, slots.Error().message);
        return std::nullopt;
    }
    for (const std::size_t position : nonIntegers) {
        engine::Log::Warning(source,
                             "Level file {0}: element {1} is not a whole number; read as an empty slot",
                             source, position);
    }
    // Empty bottles complete at once: the board would announce a win for a broken file.
    if (std::ranges::none_of(*slots, [](int slot) { return slot >= 1; })) {
        engine::Log::Error(source, "Level file {0} is not a level: no slot holds a colour", source);
        return std::nullopt;
    }
    // A file of hundreds of bottles would stall the layout for seconds, and the screen shows no
    // more than this anyway; one place stays free for the extra bottle.
    const std::size_t bottleCount = (slots->size() + MaxColorInBottle - 1) / MaxColorInBottle;
    constexpr std::size_t kMostBottles = BottlesGenerator::kMaxBottleCount - 1;
    // The count was rounded up, so a part-filled last bottle counts as a bottle: 68 slots make 17
    // and pass, 69 make 18 and are refused.
    if (bottleCount > kMostBottles) {
        engine::Log::Error(source,
                           "Level file {0} is not a level: its {1} bottles are more than the {2} the layout "
                           "fits beside the extra bottle",
                           source, bottleCount, kMostBottles);
        return std::nullopt;
    }
    WarnAboutNumbersOutsideThePalette(*slots, source);
    BottlesData bottles;
    // A view of the parsed list, which lives until the return, so cutting it into bottles copies
    // no slots.
    const std::span<const int> all(*slots);
    for (std::size_t start = 0; start < all.size(); start += MaxColorInBottle) {
        // The last bottle may be short: ten slots give groups of 4, 4 and 2.
        const std::size_t count = std::min<std::size_t>(MaxColorInBottle, all.size() - start);
        bottles.push_back(ListNumberToListColorData(all.subspan(start, count)));
    }
    return bottles;
}

std::vector<ColorData>
GenerateBottleFromFile::ListNumberToListColorData(std::span<const int> listNumber) const {
    std::vector<ColorData> layers;
    // Colour numbers in a file start at 1 and palette positions at 0, hence the subtraction.
    for (const auto& [number, weight] : LevelFileFormat::GroupToLayers(listNumber, FullWeight()))
        layers.emplace_back(GetColorObject(number - 1), weight);
    return layers;
}

void GenerateBottleFromFile::WarnAboutNumbersOutsideThePalette(const std::vector<int>& slots,
                                                               std::string_view source) const {
    const int paletteSize = static_cast<int>(colorObjects.size());
    // This also keeps the modulo in the warning below from dividing by zero.
    if (paletteSize == 0) return; // building logs the empty palette
    // Slot positions per number, so a number used in many slots makes one line.
    std::map<int, std::vector<std::size_t>> outside;
    for (std::size_t position = 0; position < slots.size(); ++position) {
        // Zero is the plain empty slot and is not reported.
        if (slots[position] < 0 || slots[position] > paletteSize)
            outside[slots[position]].push_back(position);
    }
    for (const auto& [number, positions] : outside) {
        const std::string where =
            fmt::format("{0} {1}", positions.size() == 1 ? "slot" : "slots", fmt::join(positions, ", "));
        if (number < 0) {
            engine::Log::Warning(source, "Level file {0}: {1} in {2} is not a colour; read as an empty slot",
                                 source, number, where);
            continue;
        }
        // Kept as it always played, the palette entry modulo its length, so the liquid of the level
        // stays whole; the author is told which colour that is.
        const ColorObject* shown = GetColorObject(number - 1);
        // The number is above the palette's length here, so the remainder is not negative. With 8
        // colours, number 11 plays as (11 - 1) % 8 + 1 = 3, the entry that GetColorObject is asked
        // for above.
        engine::Log::Warning(source,
                             "Level file {0}: colour {1} in {2} is outside the palette of {3} colours; it "
                             "plays as colour {4} ({5})",
                             source, number, where, paletteSize, (number - 1) % paletteSize + 1,
                             shown != nullptr ? shown->Name() : std::string());
    }
}

void GenerateBottleFromFile::ShowMaxColorCount() const {
    int maxColor = 0;
    for (const LevelFile& file : levelDataFiles) {
        const std::optional<std::string> text = file.ReadText();
        // A missing text is turned into an error value so that unreadable and malformed files
        // share the branch below. Neither stops the scan, and the maximum stays 0 when no file can
        // be used.
        const engine::Result<std::vector<int>> slots =
            text ? LevelFileFormat::ReadSlots(*text) : engine::Error{"it cannot be read"};
        if (!slots) {
            engine::Log::Error(file.name, "Level file {0} is left out: {1}", file.name,
                               slots.Error().message);
            continue;
        }
        maxColor = std::max(maxColor, *std::ranges::max_element(*slots));
    }
    engine::Log::Info(gameObject(), "Max Color Int: {0}", maxColor);
}

int GenerateBottleFromFile::FileIndexFor(int targetLevelIndex, int fileCount) {
    if (fileCount <= 0) return -1;
    const int index = std::max(targetLevelIndex, 0);
    if (index < fileCount) return index;
    // Short lists would reach below their first file with the replay window; they cycle instead.
    if (fileCount < kReplayBack) return index % fileCount;
    // With 250 files, level 250 plays file 50 and level 449 has remainder 199, which wraps to 0
    // and plays file 50 again. Level 448 reaches the highest, file 248. With exactly 200 files the
    // lowest is file 0, so the result stays in range.
    return fileCount + ((index % fileCount) % kReplayWindow) - kReplayBack;
}

} // namespace decant
