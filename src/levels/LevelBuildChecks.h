#pragma once
// What both level builders (from files and dealt) need before they make bottles: the saved index
// to build, the palette entry for a colour number, and whether the tuning and palette can make a
// level at all. Each logs, naming the builder, when it answers with a substitute.

#include "engine/core/Log.h"

#include <vector>

namespace decant {

class BottleConfig;
class ColorObject;
class SavedDataIntObject;

class LevelBuildChecks {
public:
    LevelBuildChecks() = delete;

    // The saved index; 0 with an error when there is no saved index, with a warning when it is negative.
    static int SavedLevelIndex(const SavedDataIntObject* levelIndex, const engine::LogContext& builder);
    // Entry `index` modulo the palette's length (negative numbers wrap too); nullptr, logged, for an
    // empty palette.
    static const ColorObject* PaletteEntry(const std::vector<const ColorObject*>& palette, int index,
                                           const engine::LogContext& builder);
    // A tuning whose fullWeight is a positive multiple of partsPerBottle and a palette with a colour;
    // otherwise an error and false.
    static bool CanBuild(const BottleConfig* bottleConfig, const std::vector<const ColorObject*>& palette,
                         int partsPerBottle, const engine::LogContext& builder);
};

} // namespace decant
