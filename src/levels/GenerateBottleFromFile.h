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
//   process is kept (MemorySavedDict) and built every later time, even if the files changed.
// - A file that cannot be read, is not JSON, has no slot array first or no slot in it logs an error
//   naming the file and gives the FallbackLevel (so do an empty file list). An element that is not a
//   whole number is an empty slot, with a warning naming the file and the element.
// - Without a bottle generator, a bottle tuning with fullWeight at least 4 and divisible by 4, or a
//   palette, Init() logs an error and builds nothing.

#include "engine/core/Component.h"
#include "levels/BottlesData.h"
#include "levels/LevelFile.h"

#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace decant {

class BottleConfig;
class BottlesGenerator;
class ColorObject;
class SavedDataIntObject;

class GenerateBottleFromFile : public engine::Component {
public:
    static constexpr int MaxColorInBottle = 4;

    // Builds the bottles of the current level.
    void Init();
    // One more, empty bottle named "Bottle Add"; every bottle moves to the new layout.
    void AddBottle();

    // Picks and parses the file of a level index (the fallback level when that fails).
    BottlesData GetBottlesData(int targetLevelIndex) const;
    // The data kept for targetLevel in this process; when there is none yet, defaultData is kept
    // and given back.
    static BottlesData GetSavedBottlesData(int targetLevel, BottlesData defaultData);
    // Makes one bottle per entry, named "Bottle (<i>)", filled with copies of its layers, and lays
    // them all out.
    void GenerateBottles(const BottlesData& bottlesData);
    // Parses one level file; nothing, with an error naming `source`, when it holds no slot array.
    std::optional<BottlesData> TextDataToBottlesData(std::string_view data,
                                                     std::string_view source = "level text") const;
    // One bottle's slots, top first as in the file, as layers bottom first.
    std::vector<ColorData> ListNumberToListColorData(std::span<const int> listNumber) const;
    // Palette entry `index` modulo the palette's length; nullptr for an empty palette.
    const ColorObject* GetColorObject(int index) const;
    // Logs "Max Color Int: {0}" with the largest colour number of all level files: the palette
    // size that no level wraps around.
    void ShowMaxColorCount() const;

    // Which entry of `fileCount` files level `targetLevelIndex` plays; -1 without files.
    static int FileIndexFor(int targetLevelIndex, int fileCount);

    // The data first built for each level index in this process.
    static const std::map<int, BottlesData>& MemorySavedDict() { return Memory(); }
    // Back to a fresh process: nothing kept.
    static void ResetMemorySavedDictForTests() { Memory().clear(); }

    // Authored.
    SavedDataIntObject* levelIndex = nullptr;
    BottlesGenerator* bottlesGenerator = nullptr;
    const BottleConfig* bottleConfig = nullptr;
    std::vector<const ColorObject*> colorObjects;
    // Entry i is the file of level index i.
    std::vector<LevelFile> levelDataFiles;

private:
    static std::map<int, BottlesData>& Memory();
    int CurrentLevelIndex() const;
    bool CanBuild() const;
    BottlesData Fallback() const;
};

} // namespace decant
