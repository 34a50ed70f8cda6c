// The test board the program opens: its files, its rows, and play with the pointer and the keys,
// round after round, headless.

#include "game/TestBoard.h"

#include "core/BottleView.h"
#include "core/LevelView.h"
#include "data/MemoryDataStorage.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/LiquidLayersView.h"
#include "game/TestBoardFile.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::TestBoard;
using decant::TestBoardFile;

// Checks the test board from its two JSON texts up to whole rounds of play. The first tests parse
// texts and compute row positions without a scene. The others build a board into a scene that is
// stepped by hand, queue pointer and key events, and read the bottles back as text. Queued events
// take effect when the scene steps, so the helpers that send input also step, and a pour is
// stepped until the board is at rest. After a layout opens, the tests step a few frames before
// they read its bottles.
constexpr float kFrame = 1.0f / 60.0f;

const char* const kPalette =
    R"({"colors": [{"name": "Red", "color": "#FF0000"}, {"name": "Blue", "color": "#0000FF80"}]})";

TEST(TestBoardFileTest, ReadsColoursByNameOrNumberAndKeepsDefaultsForMissingTuning) {
    // Numbers in a board count from 1 and a 0 is skipped, while the parsed board holds indices
    // from 0: "Red", 2, 0, "Blue" becomes 0, 1, 1. An empty list stays in the board as an empty
    // bottle.
    const auto file = TestBoardFile::Parse(
        kPalette, R"({"bottle": {"fullWeight": 40}, "boards": [[["Red", 2, 0, "Blue"], []], [[1]]]})");
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->palette.size(), 2u);
    EXPECT_EQ(file->palette[1].name, "Blue");
    // The last two hex digits are the alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(file->palette[1].color.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(file->bottle.fullWeight, 40);
    EXPECT_FLOAT_EQ(file->bottle.fullPercent, TestBoardFile::BottleTuning{}.fullPercent);
    ASSERT_EQ(file->boards.size(), 2u);
    EXPECT_EQ(file->boards[0], (TestBoardFile::Board{{0, 1, 1}, {}}));
    EXPECT_EQ(file->boards[1], (TestBoardFile::Board{{0}}));
}

TEST(TestBoardFileTest, RefusesFilesItCannotBuildABoardFrom) {
    struct Case {
        std::string what;
        std::string palette;
        std::string board;
        std::string message;
    };
    // Each case spoils one of the two texts and leaves the other usable, so the message can only
    // be about the spoiled one. The palette has two colours, which makes 3 the first number out of
    // range.
    const std::vector<Case> cases = {
        {"a colour not in the palette", kPalette, R"({"boards": [[["Green"]]]})", "no colour \"Green\""},
        {"a palette number out of range", kPalette, R"({"boards": [[[3]]]})", "no colour 3"},
        {"no boards", kPalette, R"({"boards": []})", "has no boards"},
        {"an empty palette", R"({"colors": []})", R"({"boards": [[[]]]})", "no colours"},
        {"a colour that is not #RRGGBB", R"({"colors": [{"name": "Red", "color": "red"}]})",
         R"({"boards": [[[]]]})", "needs a name and a colour"},
        {"text that is not JSON", kPalette, "{", "levels/test_board.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sink for each case, so that a message from an earlier one cannot satisfy this one.
        engine::CapturingLogSink log;
        EXPECT_FALSE(TestBoardFile::Parse(c.palette, c.board).has_value());
        EXPECT_TRUE(log.ContainsText(c.message));
    }
}

TEST(TestBoardRowsTest, RowsAreCentredAndAsEvenAsTheyCanBe) {
    // At most 4 in a row, 2 apart, with rows 5 apart and centred on y = -1. Five bottles need two
    // rows, 3 and 2, at -1 + 2.5 = 1.5 and -1 - 2.5 = -3.5. Nine need three rows of 3, since two
    // rows hold only 8.
    const TestBoardFile::RowLayout layout{4, 2.0f, 5.0f, -1.0f};
    struct Case {
        int count;
        std::vector<engine::Vec3> places;
    };
    const std::vector<Case> cases = {
        {1, {{0, -1, 0}}},
        {4, {{-3, -1, 0}, {-1, -1, 0}, {1, -1, 0}, {3, -1, 0}}},
        {5, {{-2, 1.5f, 0}, {0, 1.5f, 0}, {2, 1.5f, 0}, {-1, -3.5f, 0}, {1, -3.5f, 0}}},
        {6, {{-2, 1.5f, 0}, {0, 1.5f, 0}, {2, 1.5f, 0}, {-2, -3.5f, 0}, {0, -3.5f, 0}, {2, -3.5f, 0}}},
        {9,
         {{-2, 4, 0},
          {0, 4, 0},
          {2, 4, 0},
          {-2, -1, 0},
          {0, -1, 0},
          {2, -1, 0},
          {-2, -6, 0},
          {0, -6, 0},
          {2, -6, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(TestBoard::RowPositions(c.count, layout), c.places);
    }
}

// Applies the queued input at the start of each frame, as the host does.
class InputHooks : public engine::FrameHooks {
public:
    explicit InputHooks(engine::Input& input) : _input(&input) {}
    void SampleInput(engine::Scene& /*scene*/) override { _input->BeginFrame(); }

private:
    engine::Input* _input;
};

// The test board in a headless scene; without a camera converter, screen positions are world ones.
class TestBoardPlay : public ::testing::Test {
protected:
    // The scene is given the address of a member, so the destructor takes the hooks off again
    // before the members go.
    TestBoardPlay() { scene.SetFrameHooks(&hooks); }
    ~TestBoardPlay() override {
        scene.SetFrameHooks(nullptr);
        // The pickup state is static, so a bottle still lifted when a test ends would otherwise
        // count as lifted in the next test.
        decant::BottleView::ResetPickupState();
    }

    // Writes the palette and a board file into a folder of its own and builds from it.
    TestBoard* BuildFrom(const std::string& boards) {
        std::filesystem::create_directories(folder / "levels");
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before Build reads them.
        std::ofstream(folder / "palette.json") << kPalette;
        std::ofstream(folder / "levels/test_board.json")
            << R"({"bottle": {"moveSpeed": 20, "transferSpeed": 4}, "board": {"effectCompleteLevelTime": 0.5},
                   "boards": )"
            << boards << "}";
        return Build(folder.Path());
    }
    TestBoard* Build(const std::filesystem::path& assets) {
        testBoard = TestBoard::Build(scene, registry, &input, assets, storage);
        return testBoard;
    }

    // Asked for anew on each call, so that the helpers follow testBoard when it moves to another
    // layout. Build must have succeeded before, as neither pointer is checked here.
    decant::LevelView& Board() { return *testBoard->Board(); }
    // An index past the last bottle throws from at() instead of reading beyond the list.
    decant::BottleView& Bottle(int index) { return *Bottles().at(static_cast<std::size_t>(index)); }
    // The indices in the tests rely on this order: the bottles as the layout lists them, then an
    // added one.
    std::vector<decant::BottleView*> Bottles() {
        return Board().gameObject().GetComponentsInChildren<decant::BottleView>();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Step(kFrame);
    }
    void Click(int index) {
        const engine::Vec3 at = Bottle(index).transform().Position();
        input.Enqueue(engine::InputEvent::PointerDown({at.x, at.y}));
        input.Enqueue(engine::InputEvent::PointerUp({at.x, at.y}));
        Step();
    }
    void Key(engine::Key key) {
        input.Enqueue(engine::InputEvent::KeyDown(key));
        input.Enqueue(engine::InputEvent::KeyUp(key));
        Step();
    }
    // Lifts `from`, pours it into `to` and steps until nothing moves.
    void Pour(int from, int to) {
        Click(from);
        Click(to);
        // Gives up after 600 frames, ten seconds of scene time, so that a pour that never settles
        // cannot hang the test; the expectations after it then judge the contents.
        for (int i = 0;
             i < 600 && (decant::BottleView::HaveAnyBottlePickingUp() || !Board().IsLevelSafeToDataWork());
             ++i)
            Step();
    }
    // Layers run from the bottom up, parted by spaces, and Null is the free room: a bottle with
    // one quarter of blue reads "Blue=>25 Null=>100".
    std::string Contents(int index) {
        std::string text;
        for (const auto& layer : Bottle(index).CurrentColorsData())
            text += (text.empty() ? "" : " ") + layer.ToString();
        return text;
    }

    // The scene goes first, then the assets it uses, as in the program.
    decant::test::TempDir folder;
    decant::test::MemoryDataStorage storage;
    engine::AssetRegistry registry;
    engine::Input input;
    InputHooks hooks{input};
    engine::Scene scene;
    TestBoard* testBoard = nullptr;
};

TEST_F(TestBoardPlay, TheShippedLayoutsOpenAndEachHoldsFourQuartersOfEveryColour) {
    engine::CapturingLogSink log;
    ASSERT_NE(Build(std::filesystem::path(DECANT_SOURCE_DIR) / "assets"), nullptr);
    // Has to be kept in step with the shipped file: a further layout there is not opened by this
    // test until the count is raised.
    const int layouts = 2;
    for (int layout = 0; layout < layouts; ++layout) {
        SCOPED_TRACE(layout);
        testBoard->StartBoard(layout);
        Step(3);
        ASSERT_TRUE(Board().Initialised());
        EXPECT_GE(Bottles().size(), 6u);
        // Cleared so that the text looked for below can come only from this check and not from the
        // opening of the layout.
        log.Clear();
        Board().CheckWrongLevel();
        EXPECT_FALSE(log.ContainsText("This Level Wrong")) << "a colour does not fill exactly one bottle";
        EXPECT_FALSE(Board().CompletionStarted());
        for (decant::BottleView* bottle : Bottles())
            EXPECT_EQ(bottle->GetComponent<decant::LiquidLayersView>()->ShownLayers(), bottle->ColorCount());
    }
}

TEST_F(TestBoardPlay, APlayerWinsWithThePointerAndTheNextLayoutFollows) {
    ASSERT_NE(BuildFrom(R"([[["Red", "Red", "Red"], ["Red"]],
                             [["Blue", "Blue", "Blue", "Red"], ["Red", "Red", "Red"], ["Blue"]]])"),
              nullptr);
    Step(2);
    ASSERT_EQ(testBoard->BoardIndex(), 0);
    Pour(1, 0);
    // The poured quarter joins the top layer, 25 + 25 = 50, while the layers below stay apart
    // although their colour is the same. A bottle filled with 100 still has 25 of Null above the
    // liquid.
    EXPECT_EQ(Contents(0), "Red=>25 Red=>25 Red=>50 Null=>25");
    ASSERT_TRUE(Board().CompletionStarted());
    EXPECT_TRUE(Bottle(0).lidView->ActiveSelf());

    // 40 frames are about 0.67 seconds, which covers the 0.5 set as effectCompleteLevelTime in
    // BuildFrom.
    Step(40); // the half-second celebration, then the next layout
    EXPECT_EQ(testBoard->BoardsWon(), 1);
    EXPECT_EQ(testBoard->BoardIndex(), 1);
    Step(2);
    EXPECT_EQ(Contents(0), "Blue=>25 Blue=>25 Blue=>25 Red=>25 Null=>25");
    EXPECT_EQ(Bottles().size(), 3u);

    // The red on top of bottle 0 brings bottle 1 to 100 and uncovers the blue, so that the last
    // blue can then bring bottle 0 from 75 to 100.
    Pour(0, 1);
    Pour(2, 0);
    ASSERT_TRUE(Board().CompletionStarted());
    Step(40);
    EXPECT_EQ(testBoard->BoardsWon(), 2);
    EXPECT_EQ(testBoard->BoardIndex(), 0) << "after the last layout, the first again";
}

TEST_F(TestBoardPlay, TheKeysReachTheBoardsAids) {
    ASSERT_NE(BuildFrom(R"([[["Blue", "Red"], ["Red"], []]])"), nullptr);
    Step(2);
    Pour(0, 1);
    ASSERT_EQ(Contents(0), "Blue=>25 Null=>100");
    // Takes back the pour: the red returns to the top of bottle 0.
    Key(engine::Key::U);
    EXPECT_EQ(Contents(0), "Blue=>25 Red=>25 Null=>75");

    Key(engine::Key::S);
    // The two layers have changed places, and the amounts and the free room are as before.
    EXPECT_EQ(Contents(0), "Red=>25 Blue=>25 Null=>75");

    Key(engine::Key::A);
    EXPECT_EQ(Bottles().size(), 4u);
    EXPECT_EQ(Bottle(3).GetLevelView(), &Board());

    Key(engine::Key::D);
    // The fallback passed here is false, so true can come only from a stored value.
    EXPECT_TRUE(storage.GetData<bool>("EnableDiffColor", false));

    Pour(0, 1);
    Key(engine::Key::Backspace);
    EXPECT_EQ(Contents(1), "Red=>25 Null=>100");

    // Starts the layout over, which undoes the changed order in bottle 0 as well as the added
    // bottle. The two frames let the new bottles take their contents.
    Key(engine::Key::R);
    Step(2);
    EXPECT_EQ(Bottles().size(), 3u) << "the layout again, without the extra bottle";
    EXPECT_EQ(Contents(0), "Blue=>25 Red=>25 Null=>75");
}

} // namespace
