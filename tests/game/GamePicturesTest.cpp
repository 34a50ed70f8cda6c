// Pictures are made only for a run that draws: the same game built to be drawn and built for a
// headless run has the same board, renderers and effects, and only the drawn one has pictures.

#include "board/BottleView.h"
#include "board/LevelView.h"
#include "data/MemoryDataStorage.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Game.h"
#include "levels/AutoGenerateBottle.h"
#include "levels/GenerateBottleFromFile.h"
#include "support/input/InputHooks.h"

#include <gtest/gtest.h>

namespace {

using decant::Pictures;

TEST(GamePicturesTest, AGameThatNothingDrawsMakesNoPictures) {
    struct Seen {
        int bottles = 0;
        int renderers = 0;
        int renderersWithPictures = 0;
        int particleSystems = 0;
        int particleSystemsWithPictures = 0;
    };
    const auto build = [](Pictures pictures) {
        decant::GenerateBottleFromFile::ResetMemorySavedDictForTests();
        decant::AutoGenerateBottle::ResetMemorySavedDictForTests();
        decant::test::MemoryDataStorage storage;
        engine::AssetRegistry registry;
        engine::Input input;
        decant::test::InputHooks hooks{input};
        engine::Scene scene;
        scene.SetFrameHooks(&hooks);
        decant::Game* game = decant::Game::Build(
            scene, registry, &input, std::filesystem::path(DECANT_SOURCE_DIR) / "assets", storage, pictures);
        Seen seen;
        EXPECT_NE(game, nullptr);
        if (game == nullptr) return seen;
        for (int i = 0; i < 3; ++i)
            scene.Step(1.0f / 60.0f); // the first level is built and wired
        EXPECT_NE(game->Board(), nullptr);
        scene.ForEachComponent<decant::BottleView>([&seen](const decant::BottleView&) { ++seen.bottles; });
        scene.ForEachComponent<engine::SpriteRenderer>([&seen](const engine::SpriteRenderer& renderer) {
            ++seen.renderers;
            seen.renderersWithPictures += renderer.GetSprite() ? 1 : 0;
        });
        scene.ForEachComponent<engine::ParticleSystem>([&seen](const engine::ParticleSystem& system) {
            ++seen.particleSystems;
            seen.particleSystemsWithPictures += system.GetSprite() ? 1 : 0;
        });
        scene.SetFrameHooks(nullptr);
        decant::BottleView::ResetPickupState();
        return seen;
    };
    const Seen drawn = build(Pictures::Make);
    const Seen headless = build(Pictures::Skip);
    EXPECT_GT(drawn.bottles, 0);
    EXPECT_EQ(headless.bottles, drawn.bottles);
    EXPECT_EQ(headless.renderers, drawn.renderers);
    EXPECT_EQ(headless.particleSystems, drawn.particleSystems);
    // Drawn: the background, the shown pips, each bottle's body and border (the lids are hidden).
    EXPECT_EQ(drawn.renderersWithPictures, drawn.renderers);
    EXPECT_GT(drawn.renderers, 2 * drawn.bottles);
    EXPECT_GT(drawn.particleSystemsWithPictures, 0);
    EXPECT_EQ(headless.renderersWithPictures, 0);
    EXPECT_EQ(headless.particleSystemsWithPictures, 0);
}

} // namespace
