#pragma once
// What the two level builders (from files and dealt) share: their authored fields, the level data
// kept per level index in this process, making the bottles of a level and the extra bottle, and
// the checks made before a level is built. Each builder adds where its levels come from and its
// own Init().
//
// Rules callers rely on:
// - The first level data built for a level index in this process is kept and built every later
//   time. One map serves both builders: a level index is always built by the same template.
// - Without a bottle generator, a bottle tuning with fullWeight at least 4 and divisible by 4, or a
//   palette, a builder logs an error and builds nothing.
// - Palette entries are taken modulo the palette's length, negative numbers too.

#include "engine/core/Component.h"
#include "levels/BottlesData.h"

#include <map>
#include <vector>

namespace decant {

class BottleConfig;
class BottlesGenerator;
class ColorObject;
class SavedDataIntObject;

class LevelBuilder : public engine::Component {
public:
    // Makes one bottle per entry, filled with copies of its layers; named and placed at once or
    // left to the layout, as the builder makes its bottles.
    void GenerateBottles(const BottlesData& bottlesData);
    // One more, empty bottle named "Bottle Add"; every bottle moves to the new layout.
    void AddBottle();
    // Palette entry `index` modulo the palette's length; nullptr, logged, for an empty palette.
    const ColorObject* GetColorObject(int index) const;

    // The data kept for targetLevel in this process; when there is none yet, defaultData is kept
    // and given back.
    static BottlesData GetSavedBottlesData(int targetLevel, BottlesData defaultData);
    // The data first built for each level index in this process.
    static const std::map<int, BottlesData>& MemorySavedDict() { return Memory(); }
    // Back to a fresh process: nothing kept.
    static void ResetMemorySavedDictForTests() { Memory().clear(); }

    // Authored.
    SavedDataIntObject* levelIndex = nullptr;
    BottlesGenerator* bottlesGenerator = nullptr;
    const BottleConfig* bottleConfig = nullptr;
    std::vector<const ColorObject*> colorObjects;

protected:
    // How GenerateBottles leaves the bottles it made.
    enum class NewBottles {
        // Named "Bottle (<i>)" and laid out at once.
        NamedAndPlaced,
        // No names of their own; the layout places them in its next frame.
        LeftToTheLayout,
    };

    explicit LevelBuilder(NewBottles newBottles) : _newBottles(newBottles) {}

    static bool IsKept(int targetLevel) { return Memory().contains(targetLevel); }
    // The saved index; 0 with an error when there is none, with a warning when it is negative.
    int CurrentLevelIndex() const;
    // targetLevelIndex, or 0 with a warning when it is negative.
    int NonNegativeLevelIndex(int targetLevelIndex) const;
    // The tuning has a fullWeight that is a positive multiple of partsPerBottle and the palette a
    // colour; otherwise an error and false.
    bool CanBuild(int partsPerBottle) const;
    // 0 without a tuning.
    int FullWeight() const;
    // The level put up when the one asked for cannot be made.
    BottlesData Fallback() const;

private:
    static std::map<int, BottlesData>& Memory();

    NewBottles _newBottles;
};

} // namespace decant
