/*
 * Makes a level's bottles through the generator and keeps the data first stored for each level
 * index in one process-wide map. The protected helpers let a subclass settle the index, test the
 * tuning and palette, and get a substitute level. GetSavedBottlesData then gives the data to pass
 * to GenerateBottles. The authored pointers may be null, so each method that uses one checks it
 * first.
 */
#include "levels/LevelBuilder.h"

#include "board/BottleView.h"
#include "core/BottleConfig.h"
#include "data/SavedDataIntObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "levels/BottlesGenerator.h"
#include "levels/FallbackLevel.h"

#include <fmt/format.h>

namespace decant {

// Created on the first call and kept until the process ends, so kept data outlives any one builder
// or scene.
std::map<int, BottlesData>& LevelBuilder::Memory() {
    static std::map<int, BottlesData> memory;
    return memory;
}

void LevelBuilder::GenerateBottles(const BottlesData& bottlesData) {
    if (bottlesGenerator == nullptr) {
        engine::Log::Error(gameObject(), "No bottles generator: the level is not built");
        return;
    }
    const bool namedAndPlaced = _newBottles == NewBottles::NamedAndPlaced;
    for (std::size_t i = 0; i < bottlesData.size(); ++i) {
        BottleView* bottle = bottlesGenerator->Generate();
        // A failed Generate ends the build here: bottles already made stay, and the placement
        // after the loop is skipped.
        if (bottle == nullptr) return;
        if (namedAndPlaced) bottle->gameObject().SetName(fmt::format("Bottle ({0})", i));
        // A copy: play must never change the kept level data.
        bottle->SetDefaultColors(bottlesData[i]);
    }
    // Placed once after the loop, when the whole set exists, not again for each bottle.
    if (namedAndPlaced) bottlesGenerator->UpdateBottlesPosition();
}

void LevelBuilder::AddBottle() {
    if (bottlesGenerator == nullptr) {
        engine::Log::Error(gameObject(), "No bottles generator: no bottle is added");
        return;
    }
    BottleView* bottle = bottlesGenerator->Generate();
    if (bottle == nullptr) return;
    // Runs whatever _newBottles says, so an added bottle is placed at once even by a builder that
    // otherwise leaves that to the layout.
    bottlesGenerator->UpdateBottlesPosition();
    bottle->gameObject().SetName("Bottle Add");
    bottle->SetDefaultColors({});
}

const ColorObject* LevelBuilder::GetColorObject(int index) const {
    const int count = static_cast<int>(colorObjects.size());
    if (count == 0) {
        engine::Log::Error(gameObject(), "The palette is empty");
        return nullptr;
    }
    // The C++ remainder keeps the sign of the dividend, so count is added before the second
    // remainder. With 5 colours, index -1 gives -1, then 4, then 4; index 7 gives 2, then 7, then
    // 2.
    return colorObjects[static_cast<std::size_t>(((index % count) + count) % count)];
}

BottlesData LevelBuilder::GetSavedBottlesData(int targetLevel, BottlesData defaultData) {
    std::map<int, BottlesData>& memory = Memory();
    if (const auto kept = memory.find(targetLevel); kept != memory.end()) return kept->second;
    // Reached only when the index has no entry. Later calls for the same index return above, and
    // their defaultData is ignored.
    memory.emplace(targetLevel, defaultData);
    return defaultData;
}

int LevelBuilder::CurrentLevelIndex() const {
    if (levelIndex == nullptr) {
        engine::Log::Error(gameObject(), "No saved level index: level 0 is built");
        return 0;
    }
    return NonNegativeLevelIndex(levelIndex->Value());
}

int LevelBuilder::NonNegativeLevelIndex(int targetLevelIndex) const {
    if (targetLevelIndex >= 0) return targetLevelIndex;
    engine::Log::Warning(gameObject(), "Level index {0} is negative; level 0 is built", targetLevelIndex);
    return 0;
}

bool LevelBuilder::CanBuild(int partsPerBottle) const {
    if (bottleConfig == nullptr) {
        engine::Log::Error(gameObject(), "No bottle tuning: the level is not built");
        return false;
    }
    const int fullWeight = bottleConfig->FullWeight();
    // The first test refuses zero and negative weights, which the remainder alone would let
    // through, since 0 % 4 is 0. With 4 parts, 0 fails the first test, 6 fails the second
    // (remainder 2) and 8 passes. partsPerBottle must not be 0, as it is the divisor.
    if (fullWeight < partsPerBottle || fullWeight % partsPerBottle != 0) {
        engine::Log::Error(gameObject(),
                           "fullWeight {0} is not a positive multiple of {1}: the level is not built",
                           fullWeight, partsPerBottle);
        return false;
    }
    if (colorObjects.empty()) {
        engine::Log::Error(gameObject(), "The palette is empty: the level is not built");
        return false;
    }
    return true;
}

int LevelBuilder::FullWeight() const {
    return bottleConfig != nullptr ? bottleConfig->FullWeight() : 0;
}

BottlesData LevelBuilder::Fallback() const {
    return FallbackLevel::Build(colorObjects, FullWeight());
}

} // namespace decant
