// The game as the program composes it, headless: levels built from files by the saved index, won
// with the pointer or by the autoplayer, the next level following, the index surviving a restart,
// and the keys reaching the aids.

#include "game/Game.h"

#include "board/BottleView.h"
#include "board/LevelView.h"
#include "data/MemoryDataStorage.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/Autoplay.h"
#include "levels/AutoGenerateBottle.h"
#include "levels/GenerateBottleFromFile.h"
#include "levels/LevelController.h"
#include "levels/LevelGenerator.h"
#include "presentation/BoundPoints.h"
#include "presentation/ParticleView.h"
#include "presentation/WaterMeshView.h"
#include "presentation/WaterParticleGenerator.h"
#include "presentation/WaterParticleView.h"
#include "support/TempDir.h"
#include "support/UntilStopped.h"
#include "support/input/InputHooks.h"
#include "ui/ListUtilities.h"
#include "ui/RectTouchHelper.h"

#include <atomic>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using decant::Game;
using decant::GameConfig;
using decant::test::InputHooks;

constexpr float kFrame = 1.0f / 60.0f;
const std::filesystem::path kShippedAssets = std::filesystem::path(DECANT_SOURCE_DIR) / "assets";

const char* const kPalette =
    R"({"colors": [{"name": "Red", "color": "#FF0000"}, {"name": "Blue", "color": "#0000FF"},
                                            {"name": "Green", "color": "#00FF00"}]})";
const char* const kGame = R"({"bottle": {"moveSpeed": 20, "transferSpeed": 4},
                              "board": {"effectCompleteLevelTime": 0.5},
                              "levelViews": ["file"]})";

// One run of the game: a scene with its assets over a storage that outlives it (the save file).
struct GameRun {
    explicit GameRun(decant::test::MemoryDataStorage& storage_) : storage(&storage_) {
        scene.SetFrameHooks(&hooks);
    }
    ~GameRun() {
        scene.SetFrameHooks(nullptr);
        decant::BottleView::ResetPickupState();
    }
    Game* Build(const std::filesystem::path& assets) {
        game = Game::Build(scene, registry, &input, assets, *storage);
        return game;
    }

    decant::test::MemoryDataStorage* storage;
    engine::AssetRegistry registry;
    engine::Input input;
    InputHooks hooks{input};
    engine::Scene scene;
    Game* game = nullptr;
};

// A job of the test's that holds the worker until Release(), so that work posted after it waits.
class WorkerHold {
public:
    WorkerHold(engine::BackgroundWork& work, const engine::Object& owner) {
        work.Run<int>(
            owner,
            [state = _state] {
                state->started.set_value();
                state->opened.wait();
                return 0;
            },
            [](int&&) {});
    }
    WorkerHold(const WorkerHold&) = delete;
    WorkerHold& operator=(const WorkerHold&) = delete;
    ~WorkerHold() { Release(); }

    // Returns once the job runs: every job posted before it has finished.
    void WaitStarted() { _started.wait(); }
    void Release() {
        if (_released) return;
        _released = true;
        _state->open.set_value();
    }

private:
    // Shared with the job, which may outlive this hold.
    struct State {
        std::promise<void> started;
        std::promise<void> open;
        std::shared_future<void> opened = open.get_future().share();
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
    std::future<void> _started = _state->started.get_future();
    bool _released = false;
};

class GamePlay : public ::testing::Test {
protected:
    GamePlay() { ResetProcessState(); }
    ~GamePlay() override { ResetProcessState(); }
    static void ResetProcessState() {
        decant::GenerateBottleFromFile::ResetMemorySavedDictForTests();
        decant::AutoGenerateBottle::ResetMemorySavedDictForTests();
    }

    // An assets folder with the palette, game.json and one level file per slot list, and the shipped
    // bottle and shaders.
    std::filesystem::path WriteAssets(const std::vector<std::string>& levels, const char* game = kGame) {
        std::filesystem::create_directories(folder / "levels");
        for (const char* shipped : {"bottle", "shaders"})
            std::filesystem::copy(kShippedAssets / shipped, folder / shipped,
                                  std::filesystem::copy_options::recursive);
        std::ofstream(folder / "palette.json") << kPalette;
        std::ofstream(folder / "game.json") << game;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "levels/level-%04zu.json", i);
            std::ofstream(folder / name) << R"({"slots": )" << levels[i] << "}";
        }
        return folder.Path();
    }

    GameRun& Start(const std::filesystem::path& assets) {
        run = std::make_unique<GameRun>(storage);
        EXPECT_NE(run->Build(assets), nullptr);
        // The generator builds in its first frame (a dealt level once its check has answered), the
        // board wires its bottles two frames later.
        Step();
        WaitForBoard();
        Step(2);
        return *run;
    }
    // Frames, each after the background work has finished, until a board is on screen: a dealt
    // level appears in the frame that drains the answer of its check.
    void WaitForBoard() {
        for (int i = 0; i < 2 * decant::AutoGenerateBottle::kMaxDealAttempts && run->game->Board() == nullptr;
             ++i)
            StepAfterWork();
    }
    decant::LevelView& Board() { return *run->game->Board(); }
    std::vector<decant::BottleView*> Bottles() {
        return Board().gameObject().GetComponentsInChildren<decant::BottleView>();
    }
    decant::BottleView& Bottle(int index) { return *Bottles().at(static_cast<std::size_t>(index)); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            run->scene.Step(kFrame);
    }
    // A frame that starts only once the background search (the autoplayer's) has finished, so the
    // number of frames a test needs does not depend on how fast the worker is.
    void StepAfterWork() {
        run->scene.Work().WaitIdle();
        Step();
    }
    // A tap on the pointer at the bottle's place on screen.
    void Click(int index) {
        const engine::Vec3 at =
            run->game->GetParts().camera->WorldToScreenPoint(Bottle(index).transform().Position());
        run->input.Enqueue(engine::InputEvent::PointerDown({at.x, at.y}));
        run->input.Enqueue(engine::InputEvent::PointerUp({at.x, at.y}));
        Step();
    }
    void Key(engine::Key key) {
        run->input.Enqueue(engine::InputEvent::KeyDown(key));
        run->input.Enqueue(engine::InputEvent::KeyUp(key));
        Step();
    }
    void Pour(int from, int to) {
        Click(from);
        Click(to);
        for (int i = 0;
             i < 600 && (decant::BottleView::HaveAnyBottlePickingUp() || !Board().IsLevelSafeToDataWork());
             ++i)
            Step();
    }
    std::string Contents(int index) {
        std::string text;
        for (const auto& layer : Bottle(index).CurrentColorsData())
            text += (text.empty() ? "" : " ") + layer.ToString();
        return text;
    }
    int SavedIndex() { return storage.GetData<int>("LevelIndex", -1); }

    decant::test::TempDir folder;
    decant::test::MemoryDataStorage storage;
    std::unique_ptr<GameRun> run;
};

// Slots top first. Level 1: one pour wins (Red onto Red). Level 2: Red and Blue mixed over three
// bottles, won in three pours.
const std::vector<std::string> kTwoLevels = {"[0, 1, 1, 1,  0, 0, 0, 1]",
                                             "[0, 1, 2, 2,  0, 2, 2, 1,  0, 0, 1, 1]"};

TEST_F(GamePlay, APlayerWinsWithThePointerAndTheNextLevelFollowsAndIsSaved) {
    Start(WriteAssets(kTwoLevels));
    ASSERT_TRUE(Board().Initialised());
    EXPECT_EQ(Bottles().size(), 2u);
    EXPECT_EQ(Bottle(0).gameObject().Name(), "Bottle (0)");
    Pour(1, 0);
    EXPECT_EQ(Contents(0), "Red=>100 Null=>25");
    ASSERT_TRUE(Board().CompletionStarted());
    Step(40); // the half-second celebration, then the next level
    EXPECT_EQ(SavedIndex(), 1);
    Step(3);
    ASSERT_EQ(Bottles().size(), 3u);
    EXPECT_EQ(Contents(0), "Blue=>50 Red=>25 Null=>50");
    EXPECT_EQ(run->game->Controller().CurrentLevel(), static_cast<decant::ILevelView*>(&Board()));

    // A restart over the same save builds the saved level again.
    run.reset();
    ResetProcessState();
    Start(folder.Path());
    EXPECT_EQ(Bottles().size(), 3u);
    EXPECT_EQ(Contents(1), "Red=>25 Blue=>50 Null=>50");
}

TEST_F(GamePlay, TheAutoplayerWinsLevelAfterLevelPastTheLastFile) {
    Start(WriteAssets(kTwoLevels));
    auto& autoplay = run->game->gameObject().AddComponent<decant::Autoplay>();
    autoplay.generator = &run->game->Generator();
    for (int i = 0; i < 60 * 30 && SavedIndex() < 4; ++i)
        StepAfterWork();
    EXPECT_EQ(SavedIndex(), 4) << "two files, four levels won: the files cycle";
    EXPECT_GE(autoplay.MovesPlayed(), 1 + 3 + 1 + 3);
}

// Fourteen bottles, twelve colours, two empty; its shortest solution is 38 pours. The search for
// it is the longest the game makes, too long for one frame.
const char* const kFourteenBottles =
    "[4, 1, 1, 8,  3, 8, 7, 11,  7, 4, 6, 6,  2, 6, 12, 11,  2, 2, 8, 10,  9, 1, 7, 3,  9, 2, 8, 5,"
    " 11, 9, 10, 12,  3, 11, 3, 4,  10, 12, 5, 9,  5, 4, 7, 6,  10, 1, 12, 5,  0, 0, 0, 0,  0, 0, 0, 0]";

TEST_F(GamePlay, TheAutoplayerSearchesALargeBoardOffTheFrameAndPlaysThePlanWhenItArrives) {
    const std::filesystem::path assets = WriteAssets({kFourteenBottles});
    std::filesystem::copy_file(kShippedAssets / "palette.json", assets / "palette.json",
                               std::filesystem::copy_options::overwrite_existing);
    Start(assets);
    ASSERT_EQ(Bottles().size(), 14u);
    const std::string before = Contents(0);

    // The worker is held by a job of the test's, so the autoplayer's search waits behind it: every
    // frame below would hang if one waited for the search.
    WorkerHold hold(run->scene.Work(), run->game->gameObject());
    auto& autoplay = run->game->gameObject().AddComponent<decant::Autoplay>();
    autoplay.generator = &run->game->Generator();
    Step(2); // added in this frame, it starts and asks for its plan in the next
    ASSERT_TRUE(autoplay.Planning());
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        ASSERT_TRUE(autoplay.Planning());
    }
    EXPECT_EQ(autoplay.MovesPlayed(), 0);
    EXPECT_EQ(Contents(0), before) << "no pour before the plan";

    hold.Release();
    run->scene.Work().WaitIdle();
    EXPECT_TRUE(autoplay.Planning()) << "found, but it reaches the board only through a frame";
    Step();
    EXPECT_FALSE(autoplay.Planning());
    EXPECT_EQ(autoplay.MovesPlayed(), 1) << "the frame that receives the plan plays its first pour";

    for (int i = 0; i < 60 * 120 && SavedIndex() < 1; ++i)
        StepAfterWork();
    EXPECT_EQ(SavedIndex(), 1) << "the board is won";
    EXPECT_EQ(autoplay.MovesPlayed(), 38) << "one shortest plan, played through without a search again";
}

TEST_F(GamePlay, AFailedSearchSkipsTheLevelEvenWhileOtherWorkIsPending) {
    Start(WriteAssets(kTwoLevels));
    auto& autoplay = run->game->gameObject().AddComponent<decant::Autoplay>();
    autoplay.generator = &run->game->Generator();
    autoplay.search = [](const decant::solver::Puzzle&,
                         const decant::solver::Options&) -> decant::solver::Result {
        throw std::runtime_error("out of memory");
    };
    Step(2);
    ASSERT_TRUE(autoplay.Planning());

    // Work of someone else's, posted after the search and held open: the failure must not wait
    // for it. The worker takes jobs in turn, so once this one starts the search is over.
    WorkerHold hold(run->scene.Work(), run->game->gameObject());
    hold.WaitStarted();
    Step();
    EXPECT_FALSE(autoplay.Planning());
    EXPECT_EQ(autoplay.MovesPlayed(), 0);
    EXPECT_EQ(SavedIndex(), 1) << "the level whose search failed is skipped";
    hold.Release();
    run->scene.Work().WaitIdle();
}

TEST_F(GamePlay, DestroyingTheAutoplayerStopsItsRunningSearch) {
    Start(WriteAssets(kTwoLevels));
    auto& autoplay = run->game->gameObject().AddComponent<decant::Autoplay>();
    autoplay.generator = &run->game->Generator();
    auto started = std::make_shared<std::promise<void>>();
    auto sawStop = std::make_shared<std::atomic<bool>>(false);
    autoplay.search = [started, sawStop](const decant::solver::Puzzle&,
                                         const decant::solver::Options& options) -> decant::solver::Result {
        started->set_value();
        *sawStop = decant::test::WaitUntilStopped(options.stop);
        return {};
    };
    Step(2);
    ASSERT_TRUE(autoplay.Planning());
    started->get_future().wait(); // a search that has not started is dropped, not stopped

    run->scene.Destroy(autoplay);
    Step();                       // the drain finds the autoplayer gone and asks its search to stop
    run->scene.Work().WaitIdle(); // would hang if the search were never asked
    EXPECT_TRUE(*sawStop);
    EXPECT_EQ(SavedIndex(), 0) << "nothing was played or skipped";
}

TEST_F(GamePlay, TheKeysReachTheAidsAndTheLevelList) {
    Start(WriteAssets({"[0, 0, 1, 2,  0, 0, 0, 1,  0, 0, 0, 0]", "[0, 1, 1, 1,  0, 0, 0, 1]"}));
    Pour(0, 1);
    ASSERT_EQ(Contents(0), "Blue=>25 Null=>100");
    Key(engine::Key::U);
    EXPECT_EQ(Contents(0), "Blue=>25 Red=>25 Null=>75");
    Key(engine::Key::S);
    EXPECT_EQ(Contents(0), "Red=>25 Blue=>25 Null=>75");
    Key(engine::Key::A);
    EXPECT_EQ(Bottles().size(), 4u);
    EXPECT_EQ(Bottles().back()->gameObject().Name(), "Bottle Add");
    Key(engine::Key::D);
    EXPECT_TRUE(storage.GetData<bool>("EnableDiffColor", false));

    Key(engine::Key::R);
    Step(2);
    EXPECT_EQ(Bottles().size(), 3u) << "the level again, without the extra bottle";
    EXPECT_EQ(Contents(0), "Blue=>25 Red=>25 Null=>75");
    Key(engine::Key::N);
    EXPECT_EQ(SavedIndex(), 1);
    Key(engine::Key::P);
    EXPECT_EQ(SavedIndex(), 0);
    Key(engine::Key::P);
    EXPECT_EQ(SavedIndex(), 0) << "never below the first level";
}

TEST_F(GamePlay, WithoutLevelFilesTheLevelsAreDealtAndProvedSolvable) {
    Start(WriteAssets({}, R"({"procedural": {"bottleCountManual": [5, 6], "bottleCountLoop": [7]},
                              "levelViews": ["file"]})"));
    ASSERT_TRUE(Board().Initialised());
    EXPECT_EQ(Bottles().size(), 5u);
    auto& autoplay = run->game->gameObject().AddComponent<decant::Autoplay>();
    autoplay.generator = &run->game->Generator();
    for (int i = 0; i < 60 * 60 && SavedIndex() < 3; ++i)
        StepAfterWork();
    EXPECT_EQ(SavedIndex(), 3);
    WaitForBoard();
    EXPECT_EQ(Bottles().size(), 7u);
}

// Dealt levels from the shipped palette: fourteen bottles first, whose check is the longest a deal
// has, then five.
const char* const kDealtLevels = R"({"procedural": {"bottleCountManual": [14, 5], "bottleCountLoop": [6]},
                                     "levelViews": ["procedural"]})";

class DealtPlay : public GamePlay {
protected:
    // The dealt levels, over a fixed shuffle; nothing is stepped yet.
    void Build() {
        const std::filesystem::path assets = WriteAssets({}, kDealtLevels);
        std::filesystem::copy_file(kShippedAssets / "palette.json", assets / "palette.json",
                                   std::filesystem::copy_options::overwrite_existing);
        decant::ListUtilities::ResetForTests(kSeed);
        run = std::make_unique<GameRun>(storage);
        ASSERT_NE(run->Build(assets), nullptr);
        run->game->Controller().OnLevelInitialized.Subscribe(
            [this](decant::ILevelView&) { ++boardsStarted; });
    }
    ~DealtPlay() override { decant::ListUtilities::ResetForTests(); }

    decant::LevelGenerator& Generator() { return run->game->Generator(); }
    static std::vector<std::string> Defaults(const decant::LevelView& board) {
        std::vector<std::string> texts;
        for (const auto* bottle : board.gameObject().GetComponentsInChildren<decant::BottleView>()) {
            std::string text;
            for (const auto& layer : bottle->DefaultColors())
                text += (text.empty() ? "" : " ") + layer.ToString();
            texts.push_back(text);
        }
        return texts;
    }

    static constexpr std::uint64_t kSeed = 21;
    int boardsStarted = 0;
};

TEST_F(DealtPlay, ADealtBoardIsCheckedOffTheFrameAndIsTheBoardAnInFrameCheckGave) {
    Build();
    Step(); // the generator's first frame deals level 0 and sends the deal to be checked
    decant::LevelView* waiting = Generator().PreparingLevel();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(run->game->Board(), nullptr) << "no board until the check answers";
    EXPECT_EQ(waiting->gameObject().GetComponentsInChildren<decant::BottleView>().size(), 0u);
    EXPECT_EQ(run->scene.Work().Pending(), 1u) << "the frame returned with the check still to come";
    auto* dealer = waiting->gameObject().GetComponent<decant::AutoGenerateBottle>();
    ASSERT_NE(dealer, nullptr);

    // Each answer takes a frame; a refused deal is dealt again in the frame that receives it.
    int answers = 0;
    while (run->game->Board() == nullptr && answers < decant::AutoGenerateBottle::kMaxDealAttempts) {
        run->scene.Work().WaitIdle();
        EXPECT_EQ(run->game->Board(), nullptr) << "answered, but it reaches the board only through a frame";
        Step();
        ++answers;
    }
    ASSERT_EQ(run->game->Board(), waiting) << "the board appears in the frame that drains the answer";
    const std::vector<std::string> dealt = Defaults(*waiting);
    EXPECT_EQ(dealt.size(), 14u);
    EXPECT_EQ(boardsStarted, 1);

    // The same deals made and checked in place, from the same shuffle, with the game's own check.
    decant::ListUtilities::ResetForTests(kSeed);
    int deals = 1;
    decant::BottlesData expected = dealer->GetBottlesData(0);
    while (!dealer->acceptLevel(expected, {}) && deals < decant::AutoGenerateBottle::kMaxDealAttempts) {
        expected = dealer->GetBottlesData(0);
        ++deals;
    }
    EXPECT_EQ(answers, deals);
    std::vector<std::string> expectedTexts;
    for (const auto& bottle : expected) {
        std::string text;
        for (const auto& layer : bottle)
            text += (text.empty() ? "" : " ") + layer.ToString();
        expectedTexts.push_back(text);
    }
    EXPECT_EQ(dealt, expectedTexts);

    Step(2);
    EXPECT_TRUE(Board().Initialised());
    EXPECT_EQ(run->game->Controller().CurrentLevel(), static_cast<decant::ILevelView*>(&Board()));
}

TEST_F(DealtPlay, ALevelChangeWhileADealIsCheckedDropsItsAnswerAndBuildsOnlyTheCurrentLevel) {
    Build();
    // The worker is held by a job of the test's, so the check of level 0 waits behind it.
    WorkerHold hold(run->scene.Work(), run->game->gameObject());
    Step();
    ASSERT_NE(Generator().PreparingLevel(), nullptr);
    Key(engine::Key::N); // skip to level 1 while level 0 waits for its check
    EXPECT_EQ(SavedIndex(), 1);
    EXPECT_EQ(run->game->Board(), nullptr);
    Step(); // the drain finds the old dealer gone

    hold.Release();
    WaitForBoard();
    ASSERT_NE(run->game->Board(), nullptr);
    EXPECT_EQ(Defaults(Board()).size(), 5u) << "level 1's board, never level 0's";
    EXPECT_EQ(boardsStarted, 1);
    EXPECT_FALSE(decant::AutoGenerateBottle::MemorySavedDict().contains(0)) << "the stale deal is not kept";
    EXPECT_TRUE(decant::AutoGenerateBottle::MemorySavedDict().contains(1));
    run->scene.Work().WaitIdle();
    Step(3);
    EXPECT_EQ(boardsStarted, 1);
    EXPECT_TRUE(Board().Initialised());
}

// The active label below the difficulty area and its number of pips, "" when none or several are shown.
std::pair<std::string, int> ShownDifficulty(const engine::Scene& scene) {
    const engine::GameObject* area = scene.FindRoot("Difficulty");
    if (area == nullptr) return {"no area", 0};
    std::pair<std::string, int> shown{"", 0};
    for (const engine::Transform* child : area->transform().Children()) {
        if (!child->gameObject().ActiveSelf()) continue;
        if (!shown.first.empty()) return {"", 0};
        shown = {child->gameObject().Name(), static_cast<int>(child->Children().size())};
    }
    return shown;
}

TEST_F(GamePlay, ThePipsAtTheTopShowTheDifficultyOfTheLevelOnScreen) {
    // Small boards, so that proving the dealt levels solvable stays quick.
    Start(WriteAssets({}, R"({"procedural": {"bottleCountManual": [4, 6], "bottleCountLoop": [7]},
                              "difficulty": [{"bottleCount": 4, "difficult": "Easy"},
                                             {"bottleCount": 5, "difficult": "Normal"},
                                             {"bottleCount": 6, "difficult": "Hard"},
                                             {"bottleCount": 7, "difficult": "VeryHard"}],
                              "levelViews": ["procedural"]})"));
    EXPECT_EQ(ShownDifficulty(run->scene), (std::pair<std::string, int>{"Easy", 1}));
    Key(engine::Key::N);
    WaitForBoard();
    EXPECT_EQ(ShownDifficulty(run->scene), (std::pair<std::string, int>{"Hard", 3}));
    Key(engine::Key::N);
    WaitForBoard();
    EXPECT_EQ(ShownDifficulty(run->scene), (std::pair<std::string, int>{"VeryHard", 4}));
}

TEST_F(GamePlay, TheShippedAssetsOpenTheFirstLevelForANewPlayer) {
    engine::CapturingLogSink log;
    Start(kShippedAssets);
    ASSERT_TRUE(Board().Initialised());
    EXPECT_GE(Bottles().size(), 3u);
    EXPECT_LE(Bottles().size(), 5u);
    log.Clear();
    Board().CheckWrongLevel();
    EXPECT_FALSE(log.ContainsText("This Level Wrong")) << "a colour does not fill exactly one bottle";
    EXPECT_FALSE(Board().CompletionStarted());
}

void ExpectAt(const engine::Transform& marker, engine::Vec2 local) {
    EXPECT_NEAR(marker.LocalPosition().x, local.x, 1e-5f) << marker.gameObject().Name();
    EXPECT_NEAR(marker.LocalPosition().y, local.y, 1e-5f) << marker.gameObject().Name();
}

void ExpectSize(const engine::SpriteRenderer& renderer, engine::Vec2 size) {
    ASSERT_NE(renderer.GetSprite(), nullptr) << renderer.gameObject().Name();
    EXPECT_NEAR(renderer.GetSprite()->Size().x, size.x, 0.011f) << renderer.gameObject().Name();
    EXPECT_NEAR(renderer.GetSprite()->Size().y, size.y, 0.011f) << renderer.gameObject().Name();
}

TEST_F(GamePlay, EveryBottleIsBuiltFromTheShapeWithTheSharedLiquidMaterialAndTiltTable) {
    Start(kShippedAssets);
    const Game::Parts& parts = run->game->GetParts();
    const decant::BottleShape& shape = parts.bottleShape;
    ASSERT_NE(parts.liquidMaterial, nullptr);
    ASSERT_NE(parts.areaData, nullptr);
    ASSERT_GE(Bottles().size(), 3u);
    for (decant::BottleView* bottle : Bottles()) {
        SCOPED_TRACE(bottle->gameObject().Name());
        ASSERT_NE(bottle->spriteRenderer, nullptr);
        // One material for every bottle; its values live in each bottle's own block.
        EXPECT_EQ(bottle->spriteRenderer->SharedMaterial(), parts.liquidMaterial);
        EXPECT_TRUE(bottle->spriteRenderer->HasPropertyBlock());
        ExpectSize(*bottle->spriteRenderer, shape.size);
        ASSERT_NE(bottle->borderView, nullptr);
        ExpectSize(*bottle->borderView, shape.size);
        EXPECT_EQ(bottle->borderView->SortingOrder(), bottle->spriteRenderer->SortingOrder() + 1);
        ASSERT_NE(bottle->lidView, nullptr);
        EXPECT_EQ(bottle->lidView->ActiveSelf(), bottle->Completed());
        ExpectAt(bottle->lidView->transform(), shape.lid);
        ExpectAt(*bottle->bottleCenterTransform, shape.center);
        ExpectAt(*bottle->orificeCenter, shape.orifice);
        ASSERT_EQ(bottle->dropTransforms.size(), shape.drops.size());
        for (std::size_t i = 0; i < shape.drops.size(); ++i)
            ExpectAt(*bottle->dropTransforms[i], shape.drops[i]);
        ASSERT_NE(bottle->boundPoints, nullptr);
        EXPECT_EQ(bottle->boundPoints->Points(), shape.outline);
        EXPECT_EQ(bottle->areaData, parts.areaData);
        ASSERT_NE(bottle->touchCollider, nullptr);
        EXPECT_GT(bottle->touchCollider->size.x, shape.size.x);
        EXPECT_GT(bottle->touchCollider->size.y, shape.size.y);
    }
}

TEST_F(GamePlay, TheBoardHasItsStreamsParticlesAndTheBackgroundFillsTheScreen) {
    Start(kShippedAssets);
    const Game::Parts& parts = run->game->GetParts();
    ASSERT_NE(Board().waterParticleGenerator, nullptr);
    decant::WaterParticleView* stream = Board().waterParticleGenerator->Generate();
    ASSERT_NE(stream, nullptr);
    EXPECT_GT(stream->lineSize, 0.0f);
    ASSERT_NE(stream->waterMeshView, nullptr);
    EXPECT_GT(stream->waterMeshView->minSpacePoint, 0.0f);
    ASSERT_NE(parts.streamMaterial, nullptr);
    EXPECT_EQ(stream->waterMeshView->meshRenderer->SharedMaterial(), parts.streamMaterial);
    EXPECT_TRUE(parts.streamMaterial->GetShader() != nullptr);

    for (decant::ParticleView* view : {Board().bottleCongratsParticleView, Board().bottleShuffleParticleView,
                                       Board().levelCongratsParticleView}) {
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->ps.Get() != nullptr);
        EXPECT_NE(view->ps.Get()->GetSprite(), nullptr)
            << view->gameObject().Name() << " draws plain squares";
    }

    engine::GameObject* background = run->scene.FindRoot("Background");
    ASSERT_NE(background, nullptr);
    const auto* picture = background->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->GetMesh(), nullptr);
    const GameConfig::Layout& layout = parts.config.layout;
    const engine::Vec3 size = picture->GetMesh()->GetBounds().Size();
    EXPECT_NEAR(size.x, layout.designWidth / layout.pixelsPerUnit, 1e-4f);
    EXPECT_NEAR(size.y, layout.designHeight / layout.pixelsPerUnit, 1e-4f);
    // It hides whatever is under it, so it is drawn without blending.
    ASSERT_NE(picture->SharedMaterial(), nullptr);
    EXPECT_EQ(picture->SharedMaterial()->Blend(), engine::BlendMode::Opaque);
    for (decant::BottleView* bottle : Bottles())
        EXPECT_LT(picture->SortingOrder(), bottle->spriteRenderer->SortingOrder());
}

// A popup's blocker is a full-screen interface image: a tap on it never lifts the bottle beneath, and
// the same tap lifts it once the blocker is gone.
TEST_F(GamePlay, ATapTakenByTheInterfaceNeverReachesABottle) {
    Start(WriteAssets(kTwoLevels));
    engine::GameObject& canvas = run->scene.CreateGameObject("Popup Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& blocker = run->scene.CreateGameObject("Blocker", &canvas.transform());
    blocker.AddComponent<engine::RectTransform>().Stretch();
    blocker.AddComponent<engine::UiImage>().color = engine::Color::Clear();
    Click(0);
    Step(2);
    EXPECT_FALSE(decant::BottleView::HaveAnyBottlePickingUp());
    EXPECT_FALSE(Bottle(0).gameObject().GetComponent<decant::RectTouchHelper>()->IsPressing());

    blocker.SetActive(false);
    Click(0);
    EXPECT_TRUE(decant::BottleView::HaveAnyBottlePickingUp());
}

} // namespace
