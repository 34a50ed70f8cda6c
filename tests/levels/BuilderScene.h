#pragma once
// A headless level template for the level builders: a board (LevelView) with a BottlesGenerator
// below it, the bottle template as a prefab, a four-colour palette, bottle tuning with fullWeight
// 100, the saved level index and switches, and a log capture. Frames are stepped with a fixed
// delta; the saved values live in a storage in memory. The file loader's kept levels and the shuffle start
// fresh with every fixture.

#include "board/BottleView.h"
#include "board/LevelView.h"
#include "core/BottleConfig.h"
#include "core/ColorObject.h"
#include "core/LevelConfig.h"
#include "data/MemoryDataStorage.h"
#include "data/SavedDataBoolObject.h"
#include "data/SavedDataIntObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/BottlesGenerator.h"
#include "levels/GenerateBottleFromFile.h"
#include "support/core/QuickBottleConfig.h"
#include "ui/ListUtilities.h"
#include "ui/RectTouchHelper.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace builderstest {

inline constexpr float kFrame = 1.0f / 64.0f;
// Where the template puts a fresh copy, so an unplaced bottle is easy to tell.
inline const engine::Vec3 kTemplatePosition{0.0f, 9.0f, 0.0f};

class BuilderScene : public ::testing::Test {
protected:
    BuilderScene() {
        levelConfig.ruleMustSameColor = true;
        board.levelConfig = &levelConfig;
        board.defaultCanAddBottle = true;
        SetUpSaved(enableDiffColor, "EnableDiffColor");
        SetUpSaved(canAddBottle, "CanAddBottle");
        SetUpSaved(showHelpObject, "ShowHelp");
        SetUpSaved(levelIndex, "LevelIndex");
        board.enableDiffColor = &enableDiffColor;
        board.canAddBottle = &canAddBottle;
        board.showHelpObject = &showHelpObject;
        generator.bottleViewTemplate = &bottlePrefab;
        generator.space = {1.5f, 3.0f};
        decant::BottleView::ResetPickupState();
        decant::ListUtilities::ResetForTests(11);
        decant::GenerateBottleFromFile::ResetMemorySavedDictForTests();
    }
    ~BuilderScene() override {
        decant::BottleView::ResetPickupState();
        decant::ListUtilities::ResetForTests();
        decant::GenerateBottleFromFile::ResetMemorySavedDictForTests();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Step(kFrame);
    }

    // A file loader on the board, wired to the board's lists and to the fixture's assets.
    decant::GenerateBottleFromFile& AddFileLoader() {
        auto& loader = boardObject.AddComponent<decant::GenerateBottleFromFile>();
        loader.levelIndex = &levelIndex;
        loader.bottlesGenerator = &generator;
        loader.bottleConfig = &config;
        loader.colorObjects = palette;
        board.init.AddListener([&loader] { loader.Init(); });
        board.actionAddBottle.AddListener([&loader] { loader.AddBottle(); });
        return loader;
    }
    template <typename Saved> void SetUpSaved(Saved& value, const std::string& key) {
        value.SetName(key);
        value.dataKey = key;
        value.sourceData = decant::InterfaceObject<decant::IDataStorage>(&storage);
    }

    std::vector<decant::BottleView*> Bottles() const { return generator.Bottles(); }

    // "Red=>25 Blue=>50" for a list of layers; "" for none.
    static std::string Text(const std::vector<decant::ColorData>& layers) {
        std::string text;
        for (const auto& layer : layers)
            text += (text.empty() ? "" : " ") + layer.ToString();
        return text;
    }
    static std::vector<std::string> Text(const decant::BottlesData& data) {
        std::vector<std::string> texts;
        for (const auto& bottle : data)
            texts.push_back(Text(bottle));
        return texts;
    }
    std::vector<std::string> DefaultsOfBottles() const {
        std::vector<std::string> texts;
        for (const decant::BottleView* bottle : Bottles())
            texts.push_back(Text(bottle->DefaultColors()));
        return texts;
    }
    std::vector<std::string> NamesOfBottles() const {
        std::vector<std::string> names;
        for (const decant::BottleView* bottle : Bottles())
            names.push_back(bottle->gameObject().Name());
        return names;
    }

    // Declared first: the log capture outlives the scene, so lines written while it shuts down
    // are still caught.
    engine::CapturingLogSink log;
    decant::test::QuickBottleConfig config{"BottleConfig"};
    decant::ColorObject red{"Red"}, blue{"Blue"}, green{"Green"}, yellow{"Yellow"};
    std::vector<const decant::ColorObject*> palette{&red, &blue, &green, &yellow};
    decant::LevelConfig levelConfig{"LevelConfig"};
    decant::test::MemoryDataStorage storage;
    decant::SavedDataIntObject levelIndex;
    decant::SavedDataBoolObject enableDiffColor, canAddBottle, showHelpObject;
    engine::PrefabOf<decant::BottleView> bottlePrefab{
        "Bottle", [this](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& object = s.CreateGameObject("Bottle", parent);
            object.transform().SetLocalPosition(kTemplatePosition);
            auto& bottle = object.AddComponent<decant::BottleView>(config);
            bottle.spriteRenderer = &object.AddComponent<engine::SpriteRenderer>();
            engine::GameObject& border = s.CreateGameObject("Border", &object.transform());
            bottle.borderView = &border.AddComponent<engine::SpriteRenderer>();
            bottle.lidView = &s.CreateGameObject("Lid", &object.transform());
            bottle.touchCollider = &object.AddComponent<decant::RectTouchHelper>();
            bottle.touchCollider->size = {1.0f, 2.0f};
            return object;
        }};
    engine::Scene scene;
    engine::GameObject& boardObject = scene.CreateGameObject("Level");
    decant::LevelView& board = boardObject.AddComponent<decant::LevelView>();
    engine::GameObject& generatorObject =
        scene.CreateGameObject("BottlesGenerator", &boardObject.transform());
    decant::BottlesGenerator& generator = generatorObject.AddComponent<decant::BottlesGenerator>();
};

} // namespace builderstest
