// The interface's bands at the top and bottom of the reference area stay clear of every bottle, at
// rest, lifted and while it pours, for every bottle count the shipped game plays. How high a bottle
// reaches is measured, not assumed: a real pour of the shipped bottle, with the shipped tuning, from
// a bottle that empties itself (the steepest tilt there is), and a real lift.

#include "board/BottleView.h"
#include "board/LevelView.h"
#include "data/MemoryDataStorage.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/BottleShape.h"
#include "game/Game.h"
#include "game/GameConfig.h"
#include "levels/AutoGenerateBottle.h"
#include "levels/BottlesGenerator.h"
#include "levels/GenerateBottleFromFile.h"
#include "levels/LevelFileFormat.h"
#include "presentation/BoundPoints.h"
#include "support/TempDir.h"
#include "support/input/InputHooks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <vector>

namespace {

using decant::Game;
using decant::GameConfig;

constexpr float kFrame = 1.0f / 60.0f;
const std::filesystem::path kShipped = std::filesystem::path(DECANT_SOURCE_DIR) / "assets";

// How far above its rest a bottle's glass reaches, in world units.
struct Reach {
    float lifted = 0.0f;  // above its own rest position, lifted
    float pouring = 0.0f; // above the rest position of the bottle it pours into
};

void ResetProcessState() {
    decant::GenerateBottleFromFile::ResetMemorySavedDictForTests();
    decant::AutoGenerateBottle::ResetMemorySavedDictForTests();
    decant::BottleView::ResetPickupState();
}

// The highest world y of the bottle's glass: its inside outline turned with it, plus the wall.
float GlassTop(const decant::BottleView& bottle, float wall) {
    return bottle.boundPoints->WorldYRange(bottle.transform())->max + wall;
}

class HudBandTest : public ::testing::Test {
protected:
    HudBandTest() { ResetProcessState(); }
    ~HudBandTest() override {
        if (scene) scene->SetFrameHooks(nullptr);
        ResetProcessState();
    }

    // The shipped game on one level of three bottles: one layer of red alone, an empty bottle, and
    // three layers of red.
    Game& Start() {
        for (const char* shipped : {"bottle", "shaders"})
            std::filesystem::copy(kShipped / shipped, folder / shipped,
                                  std::filesystem::copy_options::recursive);
        for (const char* shipped : {"game.json", "palette.json"})
            std::filesystem::copy(kShipped / shipped, folder / shipped);
        std::filesystem::create_directories(folder / "levels");
        std::ofstream(folder / "levels" / "level-0000.json")
            << R"({"slots": [0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1]})";
        scene = std::make_unique<engine::Scene>();
        scene->SetFrameHooks(&hooks);
        game = Game::Build(*scene, registry, &input, folder.Path(), storage, decant::Pictures::Skip);
        EXPECT_NE(game, nullptr);
        for (int i = 0; i < 4; ++i)
            scene->Step(kFrame);
        return *game;
    }
    std::vector<decant::BottleView*> Bottles() const {
        return game->Board()->gameObject().GetComponentsInChildren<decant::BottleView>();
    }
    void Tap(const decant::BottleView& bottle) {
        const engine::Vec3 at = game->GetParts().camera->WorldToScreenPoint(bottle.transform().Position());
        input.Enqueue(engine::InputEvent::PointerDown({at.x, at.y}));
        input.Enqueue(engine::InputEvent::PointerUp({at.x, at.y}));
    }
    // Steps `frames` frames, or until no bottle is lifted any more when `untilAtRest`, keeping the
    // highest reach of `watched` above `base`.
    float Highest(const decant::BottleView& watched, float base, float wall, int frames, bool untilAtRest) {
        float highest = GlassTop(watched, wall) - base;
        for (int i = 0; i < frames; ++i) {
            scene->Step(kFrame);
            highest = std::max(highest, GlassTop(watched, wall) - base);
            if (untilAtRest && !decant::BottleView::HaveAnyBottlePickingUp()) break;
        }
        return highest;
    }

    Reach Measure() {
        Start();
        const float wall = game->GetParts().bottleShape.wall;
        std::vector<decant::BottleView*> bottles = Bottles();
        EXPECT_EQ(bottles.size(), 3u);
        decant::BottleView& source = *bottles[0];
        decant::BottleView& target = *bottles[1];
        Reach reach;
        // A lift, held for a second, then the put-down.
        Tap(source);
        reach.lifted = Highest(source, source.DefaultPosition().y, wall, 60, false);
        Tap(source);
        Highest(source, source.DefaultPosition().y, wall, 600, true);
        EXPECT_FALSE(decant::BottleView::HaveAnyBottlePickingUp());
        // Lifted again, then poured whole into the empty bottle, until it is back at rest.
        Tap(source);
        scene->Step(kFrame);
        Tap(target);
        reach.pouring = Highest(source, target.DefaultPosition().y, wall, 1200, true);
        EXPECT_TRUE(source.IsEmpty()) << "the pour did not run";
        EXPECT_FALSE(decant::BottleView::HaveAnyBottlePickingUp());
        return reach;
    }

    decant::test::TempDir folder;
    decant::test::MemoryDataStorage storage;
    engine::AssetRegistry registry;
    engine::Input input;
    decant::test::InputHooks hooks{input};
    std::unique_ptr<engine::Scene> scene;
    Game* game = nullptr;
};

// Every bottle count the shipped game plays: the level files', the dealt levels', each with one
// more for the extra bottle.
std::set<int> ShippedCounts(const GameConfig& config) {
    std::set<int> counts;
    for (const std::filesystem::path& file : config.levelFiles) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const engine::Result<std::vector<int>> slots = decant::LevelFileFormat::ReadSlots(text.str());
        EXPECT_TRUE(slots.Ok()) << file;
        if (slots) counts.insert(decant::LevelFileFormat::BottleCount(slots->size()));
    }
    for (const std::vector<int>* table : {&config.bottleCountManual, &config.bottleCountLoop})
        counts.insert(table->begin(), table->end());
    std::set<int> withExtra = counts;
    for (const int count : counts)
        withExtra.insert(count + 1);
    return withExtra;
}

TEST_F(HudBandTest, NoBottleOfAnyShippedBoardReachesIntoTheBandsAtRestLiftedOrPouring) {
    const Reach reach = Measure();
    ASSERT_TRUE(game != nullptr);
    // A lifted bottle rises by the tuning's height; a pour reaches well above the bottle it pours into.
    const GameConfig& loaded = game->GetParts().config;
    EXPECT_GT(reach.lifted, loaded.bottle.heightPickup);
    EXPECT_GT(reach.pouring, loaded.bottle.heightDrop);
    RecordProperty("liftedReach", std::to_string(reach.lifted));
    RecordProperty("pouringReach", std::to_string(reach.pouring));

    const std::optional<GameConfig> shipped = GameConfig::Load(kShipped);
    ASSERT_TRUE(shipped.has_value());
    const GameConfig::Layout& layout = shipped->layout;
    const float ppu = layout.pixelsPerUnit;
    const float ceiling = layout.designHeight / ppu / 2.0f - layout.hudTop / ppu;
    const float floor = -layout.designHeight / ppu / 2.0f + layout.hudBottom / ppu;
    const float bottom = layout.scale * game->GetParts().bottleShape.size.y / 2.0f;
    // The difficulty pips, the interface's for now, sit inside the band above the board.
    const engine::GameObject* pips = scene->FindRoot("Difficulty");
    ASSERT_NE(pips, nullptr);
    constexpr float kPipRadius = 0.14f;
    EXPECT_GE(pips->transform().Position().y - kPipRadius, ceiling);
    EXPECT_LE(pips->transform().Position().y + kPipRadius, layout.designHeight / ppu / 2.0f);
    const std::set<int> counts = ShippedCounts(*shipped);
    ASSERT_TRUE(counts.contains(14) && counts.contains(15)) << "the largest shipped boards are missing";
    for (const int count : counts) {
        SCOPED_TRACE(testing::Message() << count << " bottles");
        const std::vector<int> rows = decant::BottlesGenerator::LayoutFor(count);
        const float rowCount = static_cast<float>(rows.size());
        const float rowsSpan = layout.scale * (rowCount - 1.0f) * layout.space.y;
        const float topRow = layout.position.y + rowsSpan * 0.5f;
        const float bottomRow = layout.position.y - rowsSpan * 0.5f;
        // Any bottle pours into a top-row bottle, or lifts from the top row.
        EXPECT_LE(topRow + std::max(reach.pouring, reach.lifted), ceiling);
        EXPECT_GE(bottomRow - bottom, floor);
    }
}

} // namespace
