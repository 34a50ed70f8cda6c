#pragma once
// The level builder that reads levels from files: picks the file for the saved level index, parses
// it into layers per bottle, has the layout generator make, name and fill one bottle per entry and
// lays them out at once. Its Init() goes into the board's `init` list, its AddBottle() into the
// board's `actionAddBottle` list.
//
// Rules callers rely on:
// - File choice for level i of n files: file i below n; past the end, with n >= 200, file
//   n + ((i mod n) mod 199) - 200 (the last file is not replayed); with fewer than 200 files,
//   file i mod n. A negative level index is read as 0, with a warning.
// - The file is read and parsed on every build, but the first result for a level index in this
//   process is kept (MemorySavedDict, see LevelBuilder) and built every later time, even if the
//   files changed.
// - A file that cannot be read, is not JSON, has no slot array first, no slot in it or no slot
//   that holds a colour logs an error naming the file and gives the FallbackLevel (so does an empty
//   file list). An element that is not a whole number is an empty slot, with a warning naming the
//   file and the element.
// - A colour number above the palette's length plays as the palette entry modulo that length, and
//   a number below 0 as an empty slot; each logs a warning naming the file and the slots.
// - Without what LevelBuilder needs, Init() logs an error and builds nothing.
// - GenerateBottles() names the bottles "Bottle (<i>)" and lays them out at once.

#include "levels/BottlesData.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelFile.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace decant {

class GenerateBottleFromFile : public LevelBuilder {
public:
    static constexpr int MaxColorInBottle = 4;

    GenerateBottleFromFile() : LevelBuilder(NewBottles::NamedAndPlaced) {}

    // Builds the bottles of the current level.
    void Init();

    // Picks and parses the file of a level index (the fallback level when that fails).
    BottlesData GetBottlesData(int targetLevelIndex) const;
    // Parses one level file; nothing, with an error naming `source`, when it is not a level (see
    // above).
    std::optional<BottlesData> TextDataToBottlesData(std::string_view data,
                                                     std::string_view source = "level text") const;
    // One bottle's slots, top first as in the file, as layers bottom first.
    std::vector<ColorData> ListNumberToListColorData(std::span<const int> listNumber) const;
    // Logs "Max Color Int: {0}" with the largest colour number of all level files: the palette
    // size that no level wraps around.
    void ShowMaxColorCount() const;

    // Which entry of `fileCount` files level `targetLevelIndex` plays; -1 without files.
    static int FileIndexFor(int targetLevelIndex, int fileCount);

    // Authored, besides LevelBuilder's. Entry i is the file of level index i.
    std::vector<LevelFile> levelDataFiles;

private:
    void WarnAboutNumbersOutsideThePalette(const std::vector<int>& slots, std::string_view source) const;
};

} // namespace decant
