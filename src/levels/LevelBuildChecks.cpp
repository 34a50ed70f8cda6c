/*
 * Stands between saved or authored values and a level build, logging against the builder that is
 * passed in. CanBuild refuses tuning or a palette that no level can be made from, while the other
 * two turn an odd index into a usable one: SavedLevelIndex falls back to 0 with a log line,
 * PaletteEntry wraps around silently.
 */
#include "levels/LevelBuildChecks.h"

#include "core/BottleConfig.h"
#include "data/SavedDataIntObject.h"

namespace decant {

int LevelBuildChecks::SavedLevelIndex(const SavedDataIntObject* levelIndex, const engine::LogContext& builder) {
    if (levelIndex == nullptr) {
        engine::Log::Error(builder, "No saved level index: level 0 is built");
        return 0;
    }
    const int index = levelIndex->Value();
    if (index < 0) {
        engine::Log::Warning(builder, "Level index {0} is negative; level 0 is built", index);
        return 0;
    }
    return index;
}

const ColorObject* LevelBuildChecks::PaletteEntry(const std::vector<const ColorObject*>& palette, int index,
                                                  const engine::LogContext& builder) {
    const int count = static_cast<int>(palette.size());
    if (count == 0) {
        engine::Log::Error(builder, "The palette is empty");
        return nullptr;
    }
    // The remainder of a negative number is negative in C++, so the length is added and the
    // remainder taken again: with 5 colours, -1 becomes 4 and 7 becomes 2.
    return palette[static_cast<std::size_t>(((index % count) + count) % count)];
}

bool LevelBuildChecks::CanBuild(const BottleConfig* bottleConfig, const std::vector<const ColorObject*>& palette,
                                int partsPerBottle, const engine::LogContext& builder) {
    if (bottleConfig == nullptr) {
        engine::Log::Error(builder, "No bottle tuning: the level is not built");
        return false;
    }
    const int fullWeight = bottleConfig->FullWeight();
    // The first test is needed because 0 and negative multiples would pass the remainder test.
    if (fullWeight < partsPerBottle || fullWeight % partsPerBottle != 0) {
        engine::Log::Error(builder, "fullWeight {0} is not a positive multiple of {1}: the level is not built",
                           fullWeight, partsPerBottle);
        return false;
    }
    if (palette.empty()) {
        engine::Log::Error(builder, "The palette is empty: the level is not built");
        return false;
    }
    return true;
}

} // namespace decant
