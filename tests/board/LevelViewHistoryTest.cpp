// The move history and the aids: snapshots, undo, shuffle, the different-colour permission and the
// extra bottle, and the two diagnostics.

#include "BoardScene.h"
#include "engine/render/ParticleSystem.h"
#include "presentation/ParticleView.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using boardtest::BoardScene;
using boardtest::Layout;
using decant::BottleView;
using decant::ColorData;
using decant::ListUtilities;
using Strings = std::vector<std::string>;

// Plays short levels on the scene from BoardScene and checks the board through its contents
// strings, its snapshot count, the names of the events it raised and its log lines. A level is
// started and settled, moves are made by taps, then one aid is used and the outcome is compared
// with contents taken earlier. Events and log lines pile up until they are taken or cleared, so
// tests that judge a single action empty them just before it. Tests driven by a table of cases
// build a new board for each case, so no selection, pour or history carries over.
class LevelViewHistoryTest : public BoardScene {
protected:
    // The start of a level is itself a snapshot, so a count of 2 means one recorded change that
    // can be undone, and 1 means there is nothing to go back to.
    int Snapshots() const { return board.DataHistory().Count(); }
};

// --- Recording and undo --------------------------------------------------------------------------

TEST_F(LevelViewHistoryTest, AtTheStartThereIsOneSnapshotAndUndoDoesNothing) {
    Start({{{&red, 50}}, {}});
    const Strings before = AllContents();
    board.Undo();
    EXPECT_EQ(AllContents(), before);
    EXPECT_EQ(Snapshots(), 1);
    EXPECT_TRUE(TakeNames().empty()) << "actionWhenUndo is not invoked";
}

TEST_F(LevelViewHistoryTest, UndoTakesBackOnePour) {
    // Layers are listed from the bottom up. Only the top blue 25 of B0 leaves, so B1 goes from 50
    // to 75, and 50 of its 125 stay free.
    Start({{{&red, 25}, {&blue, 25}}, {{&blue, 50}}, {}});
    const Strings start = AllContents();
    Pour(0, 1);
    ASSERT_EQ(Contents(1), "Blue=>75 Null=>50");
    EXPECT_EQ(Snapshots(), 2);
    EXPECT_TRUE(board.CanUndo());
    // Drops the names raised by the pour, so that the check after the undo sees the undo's own
    // event and nothing else.
    TakeEvents();

    board.Undo();
    EXPECT_EQ(AllContents(), start);
    EXPECT_EQ(Snapshots(), 1);
    EXPECT_FALSE(board.CanUndo());
    EXPECT_EQ(TakeNames(), Strings{"Undo"});
    // The undo removes the newest snapshot and shows the one before it, so the snapshot that is
    // left must equal what the bottles hold now.
    EXPECT_EQ(board.DataHistory().Snapshots().front(), board.GetCurrentBottleData());

    // The snapshot handed to the bottles was a copy: playing on leaves the history's first one alone.
    Pour(0, 2);
    // If the bottles shared their data with the snapshot, the pour into B2 would have altered it
    // as well, and this second undo would bring back the wrong contents.
    board.Undo();
    EXPECT_EQ(AllContents(), start);
}

// A state is recorded only when no other pour is running. The pour that ends first is turned away
// with the log line below, and the one that ends last records the result of both, which gives 1 +
// 1 = 2 snapshots. The price is that the two moves can only be undone together.
TEST_F(LevelViewHistoryTest, OverlappingPoursMakeOneSnapshotAndOneUndoTakesBothBack) {
    Start({{{&red, 25}}, {}, {{&blue, 25}}, {}});
    const Strings start = AllContents();
    Taps({0, 1});
    // Ten frames are too few for the first pour to end, so the second pair of taps starts a pour
    // beside it.
    Step(10);
    Taps({2, 3});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Snapshots(), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Cannot Add Because Level Not Safe To Do It!"));

    board.Undo();
    EXPECT_EQ(AllContents(), start);
}

// Both cases end with the board as it was. The state is still offered to the history, which
// compares it with the last snapshot, finds them equal and leaves the count at 1. Without that
// comparison the next undo would appear to do nothing.
TEST_F(LevelViewHistoryTest, APutDownThatChangedNothingAddsNoSnapshot) {
    struct Case {
        std::string what;
        std::vector<int> taps;
    };
    const std::vector<Case> cases = {
        {"lift and put down again", {0, 0}},
        {"a refused pour", {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boardtest::FreshBoard fresh;
        fresh.Start({{{&red, 50}}, {}, {{&blue, 50}}});
        fresh.Tap(c.taps[0]);
        // The second tap comes while the bottle is still being lifted.
        fresh.Step(8);
        fresh.Tap(c.taps[1]);
        ASSERT_TRUE(fresh.Settle());
        EXPECT_EQ(fresh.board.DataHistory().Count(), 1);
        EXPECT_TRUE(fresh.log.Contains(engine::LogLevel::Info,
                                       "Cannot Add Because HistoryCount:1; Compare to last: True"));
    }
}

TEST_F(LevelViewHistoryTest, UndoIsRefusedWhilePoursRun) {
    Start({{{&red, 25}}, {}});
    // This finished pour gives the history a second snapshot. Without it the undo would do nothing
    // anyway, and the test could not show that the running pour is what holds it back.
    Pour(0, 1);
    Taps({1, 0});
    Step(10);
    // Taken in the middle of the pour, directly before the undo, so any difference afterwards
    // comes from the undo and not from the passing of frames.
    const Strings during = AllContents();
    board.Undo();
    EXPECT_EQ(AllContents(), during);
    EXPECT_EQ(Snapshots(), 2);
}

// The snapshot of a pour is taken when the hand-over ends, not when the source lands. From then on
// an undo is accepted although a bottle is still in the air. The landing offers the state once
// more, and it must equal the last snapshot, or the move just undone would leave an extra entry
// behind.
TEST_F(LevelViewHistoryTest, UndoWhileASourceFliesBackTakesBackOnlyThatMove) {
    Start({{{&red, 25}}, {}, {{&blue, 25}}});
    Pour(0, 1);
    const Strings afterFirst = AllContents();
    Taps({2, 0});
    // The hand-over is over and the source is on its way back.
    ASSERT_TRUE(StepUntil([this] { return !Bottle(2).Dropping(); }));
    ASSERT_TRUE(BottleView::HaveAnyBottlePickingUp());
    EXPECT_EQ(Snapshots(), 3);

    board.Undo();
    EXPECT_EQ(AllContents(), afterFirst);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Snapshots(), 2) << "the arrival finds the undone state already recorded";
}

// An undo changes what the bottles hold but not the selection, so the lifted bottle can become
// empty while it is still the source. The next tap on another bottle must then end in a refusal
// that clears the selection and leaves the contents alone, whatever the target holds.
TEST_F(LevelViewHistoryTest, UndoUnderALiftedBottleKeepsItLiftedAndAnEmptiedOneCannotPour) {
    struct Case {
        std::string what;
        bool mustSameColor;
        int target;
        Strings raised;
        // Whether "Cannot Transfer!" is logged. It goes with the colour refusal, so it is expected
        // for the coloured target and not for the empty one.
        bool cannotTransfer;
    };
    const std::vector<Case> cases = {
        {"onto a coloured bottle without the rule", false, 0, {"NotSameColor", "Unpick(B0)", "Cancel"}, true},
        {"onto an empty bottle under the rule", true, 2, {"Unpick(B2)", "Cancel"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boardtest::FreshBoard fresh;
        fresh.levelConfig.ruleMustSameColor = c.mustSameColor;
        fresh.Start({{{&red, 50}}, {}, {}});
        // Moves the red into B1 and records it, which gives the undo below something to take out
        // of the lifted bottle.
        fresh.Pour(0, 1);
        fresh.Tap(1);
        // Sixteen frames complete the lift, so B1 is fully raised when the undo comes.
        fresh.Step(16);
        fresh.board.Undo(); // B1's red goes back into B0 while B1 is in the air
        ASSERT_EQ(fresh.Selected(), 1);
        EXPECT_EQ(fresh.Contents(1), "Null=>125");
        EXPECT_EQ(fresh.Contents(0), "Red=>50 Null=>75");
        fresh.TakeEvents();
        fresh.log.Clear();

        fresh.Tap(c.target);
        EXPECT_EQ(fresh.TakeNames(), c.raised);
        EXPECT_EQ(fresh.log.Contains(engine::LogLevel::Info, "Cannot Transfer!"), c.cannotTransfer);
        EXPECT_FALSE(fresh.log.ContainsText("Source Bottle Has No Color"));
        EXPECT_EQ(fresh.Selected(), -1);
        EXPECT_EQ(fresh.Contents(0), "Red=>50 Null=>75");
    }
}

// --- Shuffle -------------------------------------------------------------------------------------

TEST_F(LevelViewHistoryTest, ShuffleMixesEveryBottleWithTwoLayersOrMore) {
    // Each case fixes the draws, so the expected order is exact. With index 0, red, blue, green
    // becomes blue, green, red: the bottom layer ends on top. In the last case the layers come out
    // in reverse order, and the two reds stay Red=>50 and Red=>25 instead of merging into 75.
    struct Case {
        std::string what;
        int draw; // -1: the last index (nothing moves), else this index
        std::vector<ColorData> layers;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"two layers always swap, even when the draws change nothing",
         -1,
         {{&red, 25}, {&blue, 50}},
         "Blue=>50 Red=>25 Null=>50"},
        {"two layers swapped by the draw", 0, {{&red, 25}, {&blue, 50}}, "Blue=>50 Red=>25 Null=>50"},
        {"three layers as drawn",
         0,
         {{&red, 25}, {&blue, 25}, {&green, 50}},
         "Blue=>25 Green=>50 Red=>25 Null=>25"},
        {"neighbours of one colour stay two layers",
         -1,
         {{&red, 25}, {&red, 50}, {&blue, 25}},
         "Blue=>25 Red=>50 Red=>25 Null=>25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boardtest::FreshBoard fresh;
        // The source is given the number of choices and must return an index below it. For 3
        // choices a draw of -1 in the table yields 2. It is set on the class and not on a board,
        // so each case installs its own.
        ListUtilities::SetDrawSourceForTests([&c](int count) { return c.draw < 0 ? count - 1 : c.draw; });
        // The bottle with one layer and the empty one are there to show that the shuffle leaves
        // them as they are.
        fresh.Start({c.layers, {{&green, 50}}, {}});
        fresh.board.ShuffleColor();
        EXPECT_EQ(fresh.Contents(0), c.after);
        EXPECT_EQ(fresh.Contents(1), "Green=>50 Null=>75");
        EXPECT_EQ(fresh.Contents(2), "Null=>125");
        EXPECT_EQ(fresh.board.DataHistory().Count(), 1) << "a shuffle records nothing";
    }
}

TEST_F(LevelViewHistoryTest, ShuffleBurstsParticlesOnTheMixedBottlesOnly) {
    engine::GameObject& object = scene.CreateGameObject("Shuffle", &boardObject.transform());
    auto& system = object.AddComponent<engine::ParticleSystem>();
    // World space makes the particle positions comparable with the bottle centres. Zero speed
    // keeps each particle where it was emitted, and the long lifetime keeps it alive until it is
    // counted.
    system.settings.simulationSpace = engine::ParticleSimulationSpace::World;
    system.settings.startLifetime = 10.0f;
    system.settings.startSpeed = 0.0f;
    auto& view = object.AddComponent<decant::ParticleView>();
    view.ps = engine::Handle<engine::ParticleSystem>(system);
    board.bottleShuffleParticleView = &view;
    // B0 and B2 hold two layers, B1 holds one and B3 none, so exactly two bursts are expected from
    // the one shared view.
    Start({{{&red, 25}, {&blue, 25}}, {{&green, 50}}, {{&blue, 25}, {&red, 25}}, {}});

    board.ShuffleColor();
    EXPECT_EQ(system.ParticleCount(), 2 * decant::LevelView::kShuffleParticleCount);
    for (const engine::Particle& p : system.Particles())
        EXPECT_TRUE(p.position.x == Bottle(0).BottleCenterPosition().x ||
                    p.position.x == Bottle(2).BottleCenterPosition().x)
            << p.position.x;
}

// Both refusals log an error and change nothing. The first board has no bottle with two layers.
// The second has one, but its blue is being poured into B1 at that moment.
TEST_F(LevelViewHistoryTest, ShuffleIsRefusedWithoutMixedBottlesOrWhilePoursRun) {
    struct Case {
        std::string what;
        Layout layout;
        std::vector<int> taps;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"no bottle with two layers",
         {{{&red, 50}}, {{&blue, 25}}, {}},
         {},
         "Cannot Find Any Bottle To Shuffle!"},
        {"a pour running", {{{&red, 25}, {&blue, 25}}, {}}, {0, 1}, "Level Not Save To Data Work"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boardtest::FreshBoard fresh;
        fresh.Start(c.layout);
        fresh.Taps(c.taps);
        fresh.Step();
        // Taken after the taps and the step, so what the running pour has already done is not
        // mistaken for an effect of the shuffle.
        const Strings before = fresh.AllContents();
        fresh.board.ShuffleColor();
        EXPECT_TRUE(fresh.log.Contains(engine::LogLevel::Error, c.error));
        EXPECT_EQ(fresh.AllContents(), before);
    }
}

// A shuffle adds no snapshot, so after the pour the history holds only the start and the state
// after the pour. One undo therefore takes back both the pour and the shuffle, and red lies under
// blue again. No draw needs to be fixed here, since two layers swap whatever is drawn.
TEST_F(LevelViewHistoryTest, AnUndoAfterTheMoveFollowingAShuffleGoesBackBeforeTheShuffle) {
    Start({{{&red, 25}, {&blue, 25}}, {}});
    const Strings start = AllContents();
    board.ShuffleColor();
    ASSERT_EQ(Contents(0), "Blue=>25 Red=>25 Null=>75");
    Pour(0, 1);
    EXPECT_EQ(Contents(1), "Red=>25 Null=>100");
    board.Undo();
    EXPECT_EQ(AllContents(), start);
}

// --- The different-colour permission -------------------------------------------------------------

TEST_F(LevelViewHistoryTest, ThePermissionIsSavedAndServesExactlyOnePour) {
    Start({{{&red, 25}}, {{&blue, 25}}, {{&green, 25}}, {}});
    board.EnableAddDiffColor();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Enable Add Diff Color!"));
    // The fallback passed to the storage is the opposite of the expected value, here and after the
    // pour, so a value that was never written fails the check.
    EXPECT_TRUE(storage.GetData<bool>("EnableDiffColor", false));

    Pour(0, 1);
    EXPECT_EQ(Contents(1), "Blue=>25 Red=>25 Null=>75");
    EXPECT_FALSE(enableDiffColor.Value());
    EXPECT_FALSE(storage.GetData<bool>("EnableDiffColor", true));
    TakeEvents();
    // Green onto the red that now lies on top of B1 is refused, which shows that the permission
    // was spent by the first pour.
    Tap(2);
    Tap(1);
    EXPECT_EQ(TakeNames(), (Strings{"Pickup(B2)", "NotSameColor", "Unpick(B1)", "Cancel"}));
}

// --- The extra bottle ----------------------------------------------------------------------------

TEST_F(LevelViewHistoryTest, TheExtraBottleIsAddedOncePerLevelEmptyAndWired) {
    Start({{{&red, 25}}, {{&blue, 25}}});
    board.AddBottle();
    ASSERT_EQ(board.BottleViews().size(), 3u);
    // The board's own list and the scene's list must name the same bottle, and the bottle must
    // know its board.
    EXPECT_EQ(board.BottleViews()[2], &Bottle(2));
    EXPECT_EQ(Bottle(2).GetLevelView(), &board);
    EXPECT_EQ(Contents(2), "Null=>125");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Created: B2"));
    EXPECT_FALSE(canAddBottle.Value());
    EXPECT_EQ(Snapshots(), 1) << "adding records nothing";
    // A pour into the new bottle shows that its taps reach the board and that it accepts colour
    // like the others.
    Pour(0, 2);
    EXPECT_EQ(Contents(2), "Red=>25 Null=>100");

    log.Clear();
    board.AddBottle();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Cancel because CanAddBottle.Value=false"));
    EXPECT_EQ(board.BottleViews().size(), 3u);
    EXPECT_EQ(bottles.size(), 3u) << "actionAddBottle is not invoked again";
}

TEST_F(LevelViewHistoryTest, WithoutTheDefaultPermissionNoBottleIsAdded) {
    // Has to be set before the start, because that is when the board copies it over the saved
    // value.
    board.defaultCanAddBottle = false;
    canAddBottle.SetValue(true); // a level start overrides what was saved
    Start({{{&red, 25}}, {}});
    board.AddBottle();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Cancel because CanAddBottle.Value=false"));
    EXPECT_EQ(board.BottleViews().size(), 2u);
}

TEST_F(LevelViewHistoryTest, UndoKeepsTheExtraBottleButEmptiesIt) {
    // With the rule on, red could not follow blue into the extra bottle, and the second recorded
    // move would be missing.
    levelConfig.ruleMustSameColor = false;
    Start({{{&red, 25}, {&blue, 25}}, {{&blue, 50}}});
    board.AddBottle();
    Pour(0, 2);
    ASSERT_EQ(Contents(2), "Blue=>25 Null=>100");
    Pour(0, 2);
    ASSERT_EQ(Contents(2), "Blue=>25 Red=>25 Null=>75");
    // The start plus two pours. The start snapshot describes two bottles, the later ones three.
    ASSERT_EQ(Snapshots(), 3);

    board.Undo();
    EXPECT_EQ(Contents(2), "Blue=>25 Null=>100");
    // The first snapshot has no entry for B2, so the undo empties that bottle instead of leaving
    // its blue there. The blue is back in B0, and keeping it in B2 as well would double it.
    board.Undo(); // to the snapshot taken before the bottle was added
    EXPECT_EQ(Contents(0), "Red=>25 Blue=>25 Null=>75");
    EXPECT_EQ(Contents(2), "Null=>125");
    EXPECT_EQ(board.BottleViews().size(), 3u);
}

// Adding a bottle lays the row out anew, so a bottle in the air is set down at once, without a
// flight. It remains selected and counted as lifted, and the next tap on another bottle pours from
// it.
TEST_F(LevelViewHistoryTest, AddingSnapsALiftedBottleDownAndItStaysTheSource) {
    Start({{{&red, 25}}, {{&blue, 25}}});
    Tap(0);
    // Half of the 16 frames a lift takes, so the bottle is caught on its way up.
    Step(8);
    board.AddBottle();
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Bottle(0).transform().Position(), Bottle(0).DefaultPosition());
    EXPECT_TRUE(BottleView::HaveAnyBottlePickingUp()) << "an immediate put-down keeps the lift's count";
    TakeEvents();

    Tap(2);
    EXPECT_EQ(TakeNames(), (Strings{"Start(B0,B2)", "StartTransfer"}));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Contents(2), "Red=>25 Null=>100");
}

TEST_F(LevelViewHistoryTest, TheNewLayoutBecomesEveryBottlesRestingPlace) {
    // This layout centres the row, so adding a bottle moves the others.
    board.actionAddBottle.RemoveAllListeners();
    board.actionAddBottle.AddListener([this] {
        BottleView& extra = MakeBottle("Extra", {}, {});
        extra.transform().SetParent(&boardObject.transform());
        bottles.push_back(&extra);
        for (std::size_t i = 0; i < bottles.size(); ++i)
            bottles[i]->transform().SetPosition({static_cast<float>(i) - 1.0f, -1.0f, 0.0f});
    });
    Start({{{&red, 25}}, {}});
    board.AddBottle();
    // The three bottles stand at x = -1, 0 and 1. The first two had resting places before the
    // listener moved them. If those were not read again, a bottle put down later would fly to its
    // old place.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Bottle(i).DefaultPosition(), (engine::Vec3{static_cast<float>(i) - 1.0f, -1.0f, 0.0f}))
            << i;
}

// --- Diagnostics ---------------------------------------------------------------------------------

TEST_F(LevelViewHistoryTest, TheLevelCheckNamesEveryColourThatIsNotOneFullBottle) {
    // The check adds up each colour over all bottles and expects 100. Red has 50 + 50 = 100 and is
    // not named, blue has 25 + 50 = 75 and green has 25, so these two are reported with their
    // sums.
    Start({{{&red, 50}, {&blue, 25}}, {{&red, 50}, {&green, 25}}, {{&blue, 50}}});
    board.CheckWrongLevel();
    EXPECT_FALSE(log.ContainsText("ColorObject:Red"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "This Level Wrong: Board=>ColorObject:Blue; Weight:75"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "This Level Wrong: Board=>ColorObject:Green; Weight:25"));
}

// Each snapshot is opened by "|||" and followed by the contents of its bottles in order, without
// spaces. After one pour the dump holds the start and the state after it, and the current line
// repeats the last snapshot.
TEST_F(LevelViewHistoryTest, TheHistoryDumpListsEverySnapshotAndThePresent) {
    Start({{{&red, 25}}, {}});
    Pour(0, 1);
    board.Test();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "History: |||Red=>25Null=>100Null=>125|||Null=>125Red=>25Null=>100"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Current:|||Null=>125Red=>25Null=>100"));
}

} // namespace
