#include "levels/GenerateBottleFromFile.h"

#include "core/BottleConfig.h"
#include "core/BottleView.h"
#include "data/SavedDataIntObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "levels/BottlesGenerator.h"
#include "levels/FallbackLevel.h"
#include "levels/LevelFileFormat.h"

#include <algorithm>
#include <fmt/format.h>
#include <string>

namespace decant {
namespace {

static_assert(GenerateBottleFromFile::MaxColorInBottle == LevelFileFormat::MaxColorInBottle);

// Past the last file, levels cycle through this many files that end one before the last.
constexpr int kReplayWindow = 199;
constexpr int kReplayBack = 200;

} // namespace

std::map<int, BottlesData>& GenerateBottleFromFile::Memory() {
    static std::map<int, BottlesData> memory;
    return memory;
}

void GenerateBottleFromFile::Init() {
    if (bottlesGenerator == nullptr) {
        engine::Log::Error(gameObject(), "No bottles generator: the level is not built");
        return;
    }
    const int index = CurrentLevelIndex();
    BottlesData data = GetBottlesData(index);
    if (data.empty())
        return; // the reason is logged
    GenerateBottles(GetSavedBottlesData(index, std::move(data)));
}

void GenerateBottleFromFile::AddBottle() {
    if (bottlesGenerator == nullptr) {
        engine::Log::Error(gameObject(), "No bottles generator: no bottle is added");
        return;
    }
    BottleView* bottle = bottlesGenerator->Generate();
    if (bottle == nullptr)
        return;
    bottlesGenerator->UpdateBottlesPosition();
    bottle->gameObject().SetName("Bottle Add");
    bottle->SetDefaultColors({});
}

BottlesData GenerateBottleFromFile::GetBottlesData(int targetLevelIndex) const {
    if (!CanBuild())
        return {};
    if (targetLevelIndex < 0) {
        engine::Log::Warning(gameObject(), "Level index {0} is negative; level 0 is built", targetLevelIndex);
        targetLevelIndex = 0;
    }
    const int fileIndex = FileIndexFor(targetLevelIndex, static_cast<int>(levelDataFiles.size()));
    if (fileIndex < 0) {
        engine::Log::Error(gameObject(), "No level files: level {0} is the fallback level", targetLevelIndex);
        return Fallback();
    }
    const LevelFile& file = levelDataFiles[static_cast<std::size_t>(fileIndex)];
    engine::Log::Info(file.name, "Loading In File: {0}", file.name);
    const std::optional<std::string> text = file.ReadText();
    if (!text)
        engine::Log::Error(file.name, "Level file {0} cannot be read ({1})", file.name, file.path.string());
    std::optional<BottlesData> data = text ? TextDataToBottlesData(*text, file.name) : std::nullopt;
    if (!data) {
        engine::Log::Error(file.name, "Level {0} is the fallback level", targetLevelIndex);
        return Fallback();
    }
    return std::move(*data);
}

BottlesData GenerateBottleFromFile::GetSavedBottlesData(int targetLevel, BottlesData defaultData) {
    auto [entry, added] = Memory().try_emplace(targetLevel, std::move(defaultData));
    return entry->second;
}

void GenerateBottleFromFile::GenerateBottles(const BottlesData& bottlesData) {
    if (bottlesGenerator == nullptr) {
        engine::Log::Error(gameObject(), "No bottles generator: the level is not built");
        return;
    }
    for (std::size_t i = 0; i < bottlesData.size(); ++i) {
        BottleView* bottle = bottlesGenerator->Generate();
        if (bottle == nullptr)
            return;
        bottle->gameObject().SetName(fmt::format("Bottle ({0})", i));
        // A copy: play must never change the kept level data.
        bottle->SetDefaultColors(bottlesData[i]);
    }
    bottlesGenerator->UpdateBottlesPosition();
}

std::optional<BottlesData> GenerateBottleFromFile::TextDataToBottlesData(std::string_view data,
                                                                         std::string_view source) const {
    std::string error;
    std::vector<std::size_t> nonIntegers;
    const std::optional<std::vector<int>> slots = LevelFileFormat::ReadSlots(data, &error, &nonIntegers);
    if (!slots) {
        engine::Log::Error(source, "Level file {0} is not a level: {1}", source, error);
        return std::nullopt;
    }
    for (const std::size_t position : nonIntegers) {
        engine::Log::Warning(source,
                             "Level file {0}: element {1} is not a whole number; read as an empty slot",
                             source, position);
    }
    BottlesData bottles;
    const std::span<const int> all(*slots);
    for (std::size_t start = 0; start < all.size(); start += MaxColorInBottle) {
        const std::size_t count = std::min<std::size_t>(MaxColorInBottle, all.size() - start);
        bottles.push_back(ListNumberToListColorData(all.subspan(start, count)));
    }
    return bottles;
}

std::vector<ColorData>
GenerateBottleFromFile::ListNumberToListColorData(std::span<const int> listNumber) const {
    const int fullWeight = bottleConfig != nullptr ? bottleConfig->FullWeight() : 0;
    std::vector<ColorData> layers;
    for (const auto& [number, weight] : LevelFileFormat::GroupToLayers(listNumber, fullWeight))
        layers.emplace_back(GetColorObject(number - 1), weight);
    return layers;
}

const ColorObject* GenerateBottleFromFile::GetColorObject(int index) const {
    const int count = static_cast<int>(colorObjects.size());
    if (count == 0) {
        engine::Log::Error(gameObject(), "The palette is empty");
        return nullptr;
    }
    return colorObjects[static_cast<std::size_t>(((index % count) + count) % count)];
}

void GenerateBottleFromFile::ShowMaxColorCount() const {
    int maxColor = 0;
    for (const LevelFile& file : levelDataFiles) {
        const std::optional<std::string> text = file.ReadText();
        std::string error;
        const std::optional<std::vector<int>> slots =
            text ? LevelFileFormat::ReadSlots(*text, &error) : std::nullopt;
        if (!slots) {
            engine::Log::Error(file.name, "Level file {0} is left out: {1}", file.name,
                               text ? error : std::string("it cannot be read"));
            continue;
        }
        maxColor = std::max(maxColor, *std::ranges::max_element(*slots));
    }
    engine::Log::Info(gameObject(), "Max Color Int: {0}", maxColor);
}

int GenerateBottleFromFile::FileIndexFor(int targetLevelIndex, int fileCount) {
    if (fileCount <= 0)
        return -1;
    const int index = std::max(targetLevelIndex, 0);
    if (index < fileCount)
        return index;
    // Short lists would reach below their first file with the replay window; they cycle instead.
    if (fileCount < kReplayBack)
        return index % fileCount;
    return fileCount + ((index % fileCount) % kReplayWindow) - kReplayBack;
}

int GenerateBottleFromFile::CurrentLevelIndex() const {
    if (levelIndex == nullptr) {
        engine::Log::Error(gameObject(), "No saved level index: level 0 is built");
        return 0;
    }
    const int index = levelIndex->Value();
    if (index < 0) {
        engine::Log::Warning(gameObject(), "Level index {0} is negative; level 0 is built", index);
        return 0;
    }
    return index;
}

bool GenerateBottleFromFile::CanBuild() const {
    if (bottleConfig == nullptr) {
        engine::Log::Error(gameObject(), "No bottle tuning: the level is not built");
        return false;
    }
    const int fullWeight = bottleConfig->FullWeight();
    if (fullWeight < MaxColorInBottle || fullWeight % MaxColorInBottle != 0) {
        engine::Log::Error(gameObject(),
                           "fullWeight {0} is not a positive multiple of {1}: the level is not built",
                           fullWeight, MaxColorInBottle);
        return false;
    }
    if (colorObjects.empty()) {
        engine::Log::Error(gameObject(), "The palette is empty: the level is not built");
        return false;
    }
    return true;
}

BottlesData GenerateBottleFromFile::Fallback() const {
    return FallbackLevel::Build(colorObjects, bottleConfig->FullWeight());
}

} // namespace decant
