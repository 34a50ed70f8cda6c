// Pictures are made only for a run that draws: the same game built to be drawn and built for a
// headless run has the same board, renderers and effects, and only the drawn one has pictures. Kept
// in a picture folder, they come back from it exactly as drawn, and a damaged or stale file is
// drawn again, with a log line.

#include "board/BottleView.h"
#include "board/LevelView.h"
#include "data/MemoryDataStorage.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/BottleShape.h"
#include "game/Game.h"
#include "game/GameConfig.h"
#include "game/PictureCache.h"
#include "levels/AutoGenerateBottle.h"
#include "levels/GenerateBottleFromFile.h"
#include "support/TempDir.h"
#include "support/input/InputHooks.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using decant::Pictures;

// One lambda builds and steps the whole game twice, and the two tallies are compared with each
// other, so the test needs no fixed number of bottles or renderers and holds whatever first level
// the shipped assets give.
TEST(GamePicturesTest, AGameThatNothingDrawsMakesNoPictures) {
    struct Seen {
        int bottles = 0;
        int renderers = 0;
        int renderersWithPictures = 0;
        int particleSystems = 0;
        int particleSystemsWithPictures = 0;
        // Kept apart from the sprite counts because the background is a mesh renderer, which the
        // walk over sprite renderers does not meet.
        bool backgroundMesh = false;
    };
    const auto build = [](Pictures pictures) {
        // Both dictionaries are static and outlive a scene. Cleared here, the second build starts
        // from the same state as the first, which the equal counts below rely on.
        decant::GenerateBottleFromFile::ResetMemorySavedDictForTests();
        decant::AutoGenerateBottle::ResetMemorySavedDictForTests();
        // Locals go in reverse order, so the scene is destroyed first, while the hooks, input,
        // registry and storage it was given still exist.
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
        // ASSERT_NE cannot be used in a lambda that returns a value, so a failed build is recorded
        // above and leaves here with zero counts.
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
        if (const engine::GameObject* background = scene.FindRoot("Background")) {
            const auto* renderer = background->GetComponent<engine::MeshRenderer>();
            seen.backgroundMesh = renderer != nullptr && renderer->GetMesh() != nullptr;
        }
        scene.SetFrameHooks(nullptr);
        // The pickup state is static too and would otherwise carry over into the next build.
        decant::BottleView::ResetPickupState();
        return seen;
    };
    const Seen drawn = build(Pictures::Make);
    const Seen headless = build(Pictures::Skip);
    // Without this, two games with no bottles at all would satisfy the equalities below.
    EXPECT_GT(drawn.bottles, 0);
    EXPECT_EQ(headless.bottles, drawn.bottles);
    EXPECT_EQ(headless.renderers, drawn.renderers);
    EXPECT_EQ(headless.particleSystems, drawn.particleSystems);
    // Drawn: the shown pips, each bottle's body and border (the lids are hidden), and the background's
    // mesh.
    EXPECT_EQ(drawn.renderersWithPictures, drawn.renderers);
    EXPECT_TRUE(drawn.backgroundMesh);
    EXPECT_FALSE(headless.backgroundMesh);
    // Body and border account for two renderers per bottle, so the count must exceed that: with 3
    // bottles they make 6, and a seventh has to be a pip.
    EXPECT_GT(drawn.renderers, 2 * drawn.bottles);
    EXPECT_GT(drawn.particleSystemsWithPictures, 0);
    EXPECT_EQ(headless.renderersWithPictures, 0);
    EXPECT_EQ(headless.particleSystemsWithPictures, 0);
}

// Every picture the drawn game's renderers show, by its texture's name, after the first level is built.
using Shown = std::map<std::string, std::vector<engine::Color32>>;

// Starts a game from its parsed sources and copies out the pixels on show. No folder means nothing
// is stored or read back; the suffix changes the shape file's text but not the shape that is
// drawn. A failed load gives an empty map along with a test failure.
Shown PicturesShown(std::optional<std::filesystem::path> folder, std::string shapeFileSuffix = {}) {
    const std::filesystem::path assets = std::filesystem::path(DECANT_SOURCE_DIR) / "assets";
    decant::GenerateBottleFromFile::ResetMemorySavedDictForTests();
    decant::AutoGenerateBottle::ResetMemorySavedDictForTests();
    decant::test::MemoryDataStorage storage;
    engine::AssetRegistry registry;
    engine::Scene scene;
    std::optional<std::string> shapeText = decant::BottleShape::ReadText(assets);
    std::optional<decant::GameConfig> config = decant::GameConfig::Load(assets);
    std::optional<decant::BottleShape> shape = decant::BottleShape::Load(assets);
    EXPECT_TRUE(shapeText && config && shape);
    if (!shapeText || !config || !shape) return {};
    // The config and shape are moved from, so they are not to be used after this. The text travels
    // beside the parsed shape, which is how a suffix can make stored pictures stale while the
    // drawing stays the same.
    decant::Game::Sources sources{std::move(*config), std::nullopt,      std::move(*shape),           assets,
                                  Pictures::Make,     std::move(folder), *shapeText + shapeFileSuffix};
    EXPECT_NE(decant::Game::Build(scene, registry, nullptr, std::move(sources), storage), nullptr);
    for (int i = 0; i < 3; ++i)
        scene.Step(1.0f / 60.0f);
    Shown shown;
    scene.ForEachComponent<engine::SpriteRenderer>([&shown](const engine::SpriteRenderer& renderer) {
        if (!renderer.GetSprite() || !renderer.GetSprite()->Texture()) return;
        const engine::Texture2D& texture = *renderer.GetSprite()->Texture();
        // Renderers that share a texture name share one entry, and the last one visited fills it.
        // The pixels are copied because the map outlives the scene and registry.
        shown[texture.Name()].assign(texture.Pixels().begin(), texture.Pixels().end());
    });
    decant::BottleView::ResetPickupState();
    return shown;
}

TEST(GamePicturesTest, StoredPicturesShowExactlyWhatAFreshStartDraws) {
    const Shown fresh = PicturesShown(std::nullopt);
    // Makes sure the reference holds the bottle's pictures; otherwise the comparisons below could
    // pass on maps that lack them.
    for (const char* name : {"BottleBody", "BottleBorder"})
        EXPECT_EQ(fresh.count(name), 1u) << name;

    decant::test::TempDir data;
    const std::filesystem::path folder = data / "pictures";
    // Used only to find where the game puts its files.
    const decant::PictureCache cache(folder);
    EXPECT_EQ(PicturesShown(folder), fresh); // drawn and stored
    // Fatal on failure, since reading the write time of a missing file throws.
    ASSERT_TRUE(std::filesystem::is_regular_file(*cache.PathOf("bottle")));
    ASSERT_TRUE(std::filesystem::is_regular_file(*cache.PathOf("interface")));
    const auto stored = std::filesystem::last_write_time(*cache.PathOf("bottle"));

    struct Case {
        const char* what;
        const char* spoiled; // the stored file damaged before the start, if any
        std::string shapeFileSuffix;
        const char* logged;
    };
    // The order matters: all cases share one folder, and the read-back case compares the write
    // time taken above, so it runs before any case that makes the game draw again.
    const std::vector<Case> cases = {
        {"read back", nullptr, "", nullptr},
        {"a damaged bottle file", "bottle", "", "are damaged; drawing them again"},
        {"a damaged interface atlas", "interface", "", "are damaged; drawing them again"},
        {"another shape file", nullptr, "\n", "are stale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.spoiled) {
            // Opening for both reading and writing keeps the contents instead of truncating them.
            // The stream closes at the end of this block, so the changed byte is on disk before
            // the game starts.
            std::fstream file(*cache.PathOf(c.spoiled), std::ios::in | std::ios::out | std::ios::binary);
            file.seekg(100);
            const char byte = static_cast<char>(file.get());
            // Reading moved the position on to 101, so it is set back to overwrite the same byte.
            // XOR with a nonzero value always changes it (0x00 becomes 0x5a, 0x5a becomes 0x00),
            // and the file keeps its length.
            file.seekp(100);
            file.put(static_cast<char>(byte ^ 0x5a));
        }
        // A new sink for each case, so a line logged by an earlier one cannot satisfy this one.
        engine::CapturingLogSink log;
        EXPECT_EQ(PicturesShown(folder, c.shapeFileSuffix), fresh);
        if (c.logged) {
            EXPECT_TRUE(log.ContainsText(c.logged)) << ::testing::PrintToString(log.Messages());
        } else {
            EXPECT_FALSE(log.ContainsText("Stored pictures")) << ::testing::PrintToString(log.Messages());
            // A quiet log alone would not rule out a silent redraw; the unchanged write time shows
            // that the file was not written again.
            EXPECT_EQ(std::filesystem::last_write_time(*cache.PathOf("bottle")), stored);
        }
    }
}

} // namespace
