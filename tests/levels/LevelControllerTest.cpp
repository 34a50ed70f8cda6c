// The level controller: following each build, forwarding the aids to the board of the moment and
// telling their lists, reset as a rebuild from the start, and a board or generator that is gone.

#include "LevelProgressScene.h"
#include "board/BottleView.h"
#include "engine/core/Handle.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::LevelController;
using decant::LevelGenerator;
using decant::LevelView;
using levelstest::LevelProgressScene;
using Strings = std::vector<std::string>;

// Drives the level controller against real generators and boards and checks three things: what
// reaches the board, which events are raised, and what answer comes back. The constructor turns
// the controller's three "use" lists into recorded names, and TakeEvents hands over the names
// noted since the last call and clears them. StartReady builds a generator, steps until its board
// accepts taps and drops the events of the build, so a test sees only what its own calls cause.
class LevelControllerTest : public LevelProgressScene {
protected:
    LevelControllerTest() {
        controller.onUseUndo.AddListener([this] { Note("UseUndo"); });
        controller.onUseShuffle.AddListener([this] { Note("UseShuffle"); });
        controller.onUseAddDiffColor.AddListener([this] { Note("UseAddDiffColor"); });
    }
    // A generator at index 0 (over the three templates unless told), its first board ready for taps.
    LevelGenerator& StartReady(std::vector<const levelstest::Template*> levelViews = {}) {
        // An empty list stands for the default templates, so a test cannot use it to ask for a
        // generator without any.
        if (levelViews.empty()) levelViews = ThreeTemplates();
        LevelGenerator& generator = MakeGenerator(std::move(levelViews));
        // The board needs a few frames after the build before it can be tapped. The events noted
        // up to then are thrown away on the next line.
        Step(3);
        TakeEvents();
        return generator;
    }
};

// Subscribes before the generator exists, since the first board is announced while it is being
// built. The boards are compared by address and never dereferenced through the recorded list.
TEST_F(LevelControllerTest, FollowsEveryBuildAndAnnouncesEachBoard) {
    std::vector<decant::ILevelView*> announced;
    controller.OnLevelInitialized.Subscribe([&](decant::ILevelView& level) { announced.push_back(&level); });
    LevelGenerator& generator = StartReady();
    decant::ILevelView* first = generator.CurrentLevel();
    generator.NextLevel();
    decant::ILevelView* second = generator.CurrentLevel();
    EXPECT_EQ(announced, (std::vector<decant::ILevelView*>{first, second}));
    EXPECT_EQ(controller.CurrentLevel(), second);
    EXPECT_EQ(controller.CurrentLevelGenerator(), &generator);
}

// The list reports that the aid was used, not that it changed something, so it is raised for an
// undo at the start as well. The contents tell the two cases apart.
TEST_F(LevelControllerTest, UndoReachesTheBoardAndIsReportedAlsoWithNothingToUndo) {
    LevelGenerator& generator = StartReady({&UnsortedTemplate()});
    LevelView& board = *generator.CurrentLevel();
    const Strings start = AllContents(board);

    controller.Undo();
    EXPECT_EQ(TakeEvents(), Strings{"UseUndo"});
    EXPECT_EQ(AllContents(board), start);

    ASSERT_TRUE(Pour(board, 0, 1));
    ASSERT_NE(AllContents(board), start);
    controller.Undo();
    EXPECT_EQ(TakeEvents(), Strings{"UseUndo"});
    EXPECT_EQ(AllContents(board), start);
}

// Checks each aid by its effect on the board or on the saved switch, in addition to the event.
TEST_F(LevelControllerTest, ShuffleDiffColorAndExtraBottleReachTheBoard) {
    LevelGenerator& generator = StartReady();
    LevelView& board = *generator.CurrentLevel();

    // Nothing to shuffle (single-colour bottles): still reported.
    controller.ShuffleColor();
    EXPECT_EQ(TakeEvents(), Strings{"UseShuffle"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot Find Any Bottle To Shuffle!"));

    // Switched off first, so that the true read afterwards can only come from the controller's
    // call.
    enableDiffColor.SetValue(false);
    controller.EnableAddDiffColor();
    EXPECT_TRUE(enableDiffColor.Value());
    EXPECT_EQ(TakeEvents(), Strings{"UseAddDiffColor"});

    const std::size_t before = Bottles(board).size();
    controller.AddBottle();
    EXPECT_EQ(Bottles(board).size(), before + 1);
    EXPECT_TRUE(TakeEvents().empty()) << "the extra bottle has no list";
}

// The board's answer comes back through the controller, after the list that reports the use.
TEST_F(LevelControllerTest, EachAidAnswersWhetherTheBoardAppliedIt) {
    using decant::AidResult;
    // Cases hold plain function pointers, so the lambdas in the table must not capture anything.
    // The controller is passed in as an argument.
    struct Use {
        std::string what;
        AidResult (*run)(LevelController&);
        AidResult expected;
        Strings events;
    };
    LevelGenerator& generator =
        StartReady({&MakeTemplate("Mixed", {{{&red, 25}, {&blue, 25}}, {{&blue, 25}}, {}})});
    enableDiffColor.SetValue(false);
    const auto undo = [](LevelController& c) { return c.Undo(); };
    const auto diffColor = [](LevelController& c) { return c.EnableAddDiffColor(); };
    const auto addBottle = [](LevelController& c) { return c.AddBottle(); };
    // The uses run in order on one board and build on each other. Undo comes first, while there is
    // no move to take back, and each "again" row relies on the row before it.
    const std::vector<Use> uses = {
        {"undo at the start", undo, AidResult::NothingToUndo, {"UseUndo"}},
        {"shuffle", [](LevelController& c) { return c.ShuffleColor(); }, AidResult::Applied, {"UseShuffle"}},
        {"different colour", diffColor, AidResult::Applied, {"UseAddDiffColor"}},
        {"different colour again", diffColor, AidResult::AlreadyEnabled, {"UseAddDiffColor"}},
        {"extra bottle", addBottle, AidResult::Applied, {}},
        {"extra bottle again", addBottle, AidResult::AlreadyAdded, {}},
    };
    for (const Use& use : uses) {
        SCOPED_TRACE(use.what);
        EXPECT_EQ(use.run(controller), use.expected);
        EXPECT_EQ(TakeEvents(), use.events);
    }

    // A pour gives the undo something to take back, so the answer changes from NothingToUndo to
    // Applied.
    ASSERT_TRUE(Pour(*generator.CurrentLevel(), 0, 1));
    EXPECT_EQ(controller.Undo(), AidResult::Applied);
    EXPECT_EQ(controller.ResetLevel(), AidResult::Applied);
}

// Uses level index 1, so that a reset that wrongly went back to the first template would show in
// the board's name.
TEST_F(LevelControllerTest, ResetRebuildsTheLevelFromItsStartWithAFreshHistory) {
    levelIndex.SetValue(1);
    LevelGenerator& generator = StartReady({&MakeTemplate("First", Sortable(0)), &UnsortedTemplate()});
    engine::Handle<LevelView> old(generator.CurrentLevel());
    const Strings start = AllContents(*old.Get());
    ASSERT_TRUE(Pour(*old.Get(), 0, 1));
    // The history counts the starting state as an entry, so one pour makes 2 and a fresh board has
    // 1.
    ASSERT_EQ(old.Get()->DataHistory().Count(), 2);

    controller.ResetLevel();
    EXPECT_TRUE(old.IsGone());
    // The old board is already gone here, without a frame in between, so the new one has to be
    // fetched from the generator. Its contents are compared after two frames.
    LevelView& board = *generator.CurrentLevel();
    EXPECT_EQ(board.gameObject().Name(), "Unsorted(Clone)");
    EXPECT_EQ(controller.CurrentLevel(), &board);
    Step(2);
    EXPECT_EQ(AllContents(board), start);
    EXPECT_EQ(board.DataHistory().Count(), 1);
    EXPECT_FALSE(board.CanUndo());
    EXPECT_EQ(levelIndex.Value(), 1);
    EXPECT_TRUE(TakeEvents().empty()) << "a reset is no next level";
}

// A controller outlives the scene: after the level is gone it must not reach into freed memory.
TEST_F(LevelControllerTest, AGoneBoardOrGeneratorIsNotForwardedTo) {
    struct Case {
        std::string name;
        decant::AidResult (*run)(LevelController&);
        std::string warning;
    };
    // ResetLevel works through the generator and not the board, so its warning names the
    // generator.
    const std::vector<Case> operations = {
        {"Undo", [](LevelController& c) { return c.Undo(); }, "Undo Ignored: No Current Level"},
        {"ShuffleColor", [](LevelController& c) { return c.ShuffleColor(); },
         "ShuffleColor Ignored: No Current Level"},
        {"EnableAddDiffColor", [](LevelController& c) { return c.EnableAddDiffColor(); },
         "EnableAddDiffColor Ignored: No Current Level"},
        {"AddBottle", [](LevelController& c) { return c.AddBottle(); },
         "AddBottle Ignored: No Current Level"},
        {"ResetLevel", [](LevelController& c) { return c.ResetLevel(); },
         "ResetLevel Ignored: No Current Level Generator"},
    };
    // Runs each operation against the current state and can be called again after each way of
    // losing the level. The log is cleared before each call, so a warning left by an earlier round
    // cannot satisfy the check.
    const auto expectIgnored = [&] {
        for (const Case& c : operations) {
            SCOPED_TRACE(c.name);
            log.Clear();
            EXPECT_EQ(c.run(controller), decant::AidResult::NoLevel);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
        }
        EXPECT_TRUE(TakeEvents().empty()) << "no aid was used";
        EXPECT_EQ(controller.CurrentLevel(), nullptr);
    };

    // Before any generator announced itself.
    expectIgnored();

    // Destroyed: at once, and again once the frame has freed it.
    LevelGenerator& generator = StartReady();
    ASSERT_NE(controller.CurrentLevel(), nullptr);
    // The first check runs before the next frame, when the object is marked as destroyed but not
    // yet freed. The controller must refuse it in both states.
    scene->Destroy(generator.gameObject());
    expectIgnored();
    Step();
    expectIgnored();

    // The scene ended with the level in it.
    MakeGenerator(ThreeTemplates());
    Step(3);
    // Shows that the controller follows the new generator after losing the first, so the null
    // results below come from the end of the scene.
    ASSERT_NE(controller.CurrentLevel(), nullptr);
    scene.reset();
    expectIgnored();
    EXPECT_EQ(controller.CurrentLevelGenerator(), nullptr);
    // Leaves the fixture with a scene again when the test body ends, as it had at the start.
    scene.emplace();
}

} // namespace
