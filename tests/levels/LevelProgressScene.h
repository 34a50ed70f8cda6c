#pragma once
// A headless scene for the level progression: level templates (PrefabOf<LevelView>) whose `init`
// makes a few bottles below the board in a row, the saved level index and the board's saved
// switches over one in-memory storage, the shared level controller, and a generator wired to it as
// the game does (onInit and onLevelLoaded to the controller).
//
// The three templates and the band templates are sorted by pouring bottle 0 into bottle 1; the
// unsorted one is not. With the tuning below a pour settles within about 100 frames, and a completed
// board raises OnLevelCompleted half a second (32 frames) after the celebration starts, which may
// be before the last bottle is down.

#include "board/BottleView.h"
#include "board/LevelView.h"
#include "core/BottleConfig.h"
#include "core/ColorObject.h"
#include "core/LevelConfig.h"
#include "data/MemoryDataStorage.h"
#include "data/SavedDataBoolObject.h"
#include "data/SavedDataIntObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "levels/LevelController.h"
#include "levels/LevelDifficultCalculate.h"
#include "levels/LevelGenerator.h"
#include "support/core/QuickBottleConfig.h"
#include "ui/ListUtilities.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace levelstest {

// A power of two, so sums of frame times are exact.
inline constexpr float kFrame = 1.0f / 64.0f;
inline constexpr const char* kLevelIndexKey = "LevelIndex";

using Layout = std::vector<std::vector<decant::ColorData>>;
using Template = engine::PrefabOf<decant::LevelView>;

class LevelProgressScene : public ::testing::Test {
protected:
    LevelProgressScene() {
        levelConfig.ruleMustSameColor = true;
        SetUpSaved(levelIndex, kLevelIndexKey, storage);
        SetUpSaved(enableDiffColor, "EnableDiffColor", storage);
        SetUpSaved(canAddBottle, "CanAddBottle", storage);
        SetUpSaved(showHelpObject, "ShowHelp", storage);
        decant::BottleView::ResetPickupState();
        decant::ListUtilities::ResetForTests(7);
        scene.emplace();
    }
    ~LevelProgressScene() override {
        scene.reset();
        decant::BottleView::ResetPickupState();
        decant::ListUtilities::ResetForTests();
    }

    // A level template named `name` whose board gets one bottle per layout entry and, when `bands`
    // is given, a difficulty table wired to the board.
    const Template& MakeTemplate(const std::string& name, Layout layout,
                                 std::optional<std::vector<decant::BottleToDifficult>> bands = std::nullopt) {
        auto prefab = std::make_unique<Template>(
            name,
            [this, name, layout, bands](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
                engine::GameObject& root = s.CreateGameObject(name, parent);
                auto& board = root.AddComponent<decant::LevelView>();
                board.levelConfig = &levelConfig;
                board.enableDiffColor = &enableDiffColor;
                board.canAddBottle = &canAddBottle;
                board.showHelpObject = &showHelpObject;
                board.defaultCanAddBottle = true;
                board.effectCompleteLevelTime = 0.5f;
                if (bands) {
                    auto& table = root.AddComponent<decant::LevelDifficultCalculate>();
                    table.data = *bands;
                    table.AttachTo(board);
                }
                board.init.AddListener([this, &s, &board, layout] {
                    for (const auto& layers : layout)
                        AddBottle(s, board, layers);
                });
                board.actionAddBottle.AddListener([this, &s, &board] { AddBottle(s, board, {}); });
                return root;
            });
        templates.push_back(std::move(prefab));
        return *templates.back();
    }

    // Three templates, "Level0" to "Level2", with 2, 3 and 4 bottles.
    std::vector<const Template*> ThreeTemplates() {
        std::vector<const Template*> all;
        for (int i = 0; i < 3; ++i)
            all.push_back(&MakeTemplate("Level" + std::to_string(i), Sortable(i)));
        return all;
    }

    // A template whose first pour (0 into 1) leaves it unsorted: red 75 beside blue 50.
    const Template& UnsortedTemplate() {
        return MakeTemplate("Unsorted", {{{&red, 50}}, {{&red, 25}}, {{&blue, 50}}});
    }

    // The generator on an object of its own, announced to the controller as the game wires it. Its
    // Start (and with it the first build) comes with the next frame.
    decant::LevelGenerator& MakeGenerator(std::vector<const Template*> levelViews) {
        engine::GameObject& object = scene->CreateGameObject("LevelGenerator");
        auto& generator = object.AddComponent<decant::LevelGenerator>();
        generator.levelIndex = &levelIndex;
        generator.levelViews = std::move(levelViews);
        generator.onInit.AddListener(
            [this](decant::ILevelGenerator& g) { controller.OnLevelGeneratorInitialized(g); });
        generator.onLevelLoaded.AddListener([this](decant::ILevelView& l) { controller.OnLevelLoaded(l); });
        generator.onNextLevel.AddListener([this](int index) { Note("Next(" + std::to_string(index) + ")"); });
        generator.onSkipLevel.AddListener([this](int index) { Note("Skip(" + std::to_string(index) + ")"); });
        return generator;
    }

    // A sortable layout of 2 + extraEmpty bottles: two red halves (0 into 1 sorts it), then empties.
    Layout Sortable(int extraEmpty) const {
        Layout layout = {{{&red, 50}}, {{&red, 50}}};
        layout.resize(layout.size() + static_cast<std::size_t>(extraEmpty));
        return layout;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene->Step(kFrame);
    }
    template <typename Condition> bool StepUntil(Condition condition, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }

    // The board's bottles in row order.
    static std::vector<decant::BottleView*> Bottles(const decant::LevelView& board) {
        return board.gameObject().GetComponentsInChildren<decant::BottleView>();
    }
    // Taps `from` then `to` on the board: the pour starts, nothing is stepped.
    static void StartPour(decant::LevelView& board, int from, int to) {
        const std::vector<decant::BottleView*> bottles = Bottles(board);
        bottles.at(static_cast<std::size_t>(from))->TriggerOnTap();
        bottles.at(static_cast<std::size_t>(to))->TriggerOnTap();
    }
    // StartPour, then steps until nothing moves (or the board is gone: a completed level may be
    // replaced before its last bottle is down).
    bool Pour(decant::LevelView& board, int from, int to) {
        StartPour(board, from, to);
        const engine::Handle<decant::LevelView> live(board);
        return StepUntil([&live] {
            decant::LevelView* b = live.Get();
            return b == nullptr ||
                   (b->IsLevelSafeToDataWork() && !decant::BottleView::HaveAnyBottlePickingUp());
        });
    }
    static std::string Contents(const decant::BottleView& bottle) {
        std::string text;
        for (const auto& layer : bottle.CurrentColorsData())
            text += (text.empty() ? "" : " ") + layer.ToString();
        return text;
    }
    static std::vector<std::string> AllContents(const decant::LevelView& board) {
        std::vector<std::string> all;
        for (const decant::BottleView* bottle : Bottles(board))
            all.push_back(Contents(*bottle));
        return all;
    }
    // The live boards below the generator's object.
    static std::size_t BoardCount(const decant::LevelGenerator& generator) {
        return generator.gameObject().GetComponentsInChildren<decant::LevelView>(true).size();
    }
    // The index as the storage holds it (what the next run reads).
    int StoredIndex() { return storage.GetData<std::int32_t>(kLevelIndexKey, -1000); }

    void Note(const std::string& what) { events.push_back(what); }
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

    template <typename Saved>
    static void SetUpSaved(Saved& value, const std::string& key, decant::test::MemoryDataStorage& source) {
        value.SetName(key);
        value.dataKey = key;
        value.sourceData = decant::InterfaceObject<decant::IDataStorage>(&source);
    }

    // Shared assets first: they outlive the scene, as in the game.
    decant::test::QuickBottleConfig config;
    decant::ColorObject red{"Red"}, blue{"Blue"};
    decant::LevelConfig levelConfig{"LevelConfig"};
    decant::test::MemoryDataStorage storage;
    decant::SavedDataIntObject levelIndex;
    decant::SavedDataBoolObject enableDiffColor, canAddBottle, showHelpObject;
    decant::LevelController controller{"LevelController"};
    std::vector<std::unique_ptr<Template>> templates;
    std::vector<std::string> events;
    engine::CapturingLogSink log;
    std::optional<engine::Scene> scene;

private:
    void AddBottle(engine::Scene& s, decant::LevelView& board, const std::vector<decant::ColorData>& layers) {
        const std::size_t index = Bottles(board).size();
        engine::GameObject& object = s.CreateGameObject("B" + std::to_string(index), &board.transform());
        object.transform().SetPosition({2.0f * static_cast<float>(index), 0.0f, 0.0f});
        auto& bottle = object.AddComponent<decant::BottleView>(config);
        bottle.SetDefaultColors(layers);
    }
};

} // namespace levelstest
