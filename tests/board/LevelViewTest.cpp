// The board's life: initialisation, a whole level played with the pointer, completion and the
// celebrations, the lifted count across boards, and the difficulty read.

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
using Strings = std::vector<std::string>;

class LevelViewTest : public BoardScene {
protected:
    // A particle view with its own world-space effect below the board, counted when played.
    decant::ParticleView& MakeParticleView(const std::string& name) {
        engine::GameObject& object = scene.CreateGameObject(name, &boardObject.transform());
        auto& system = object.AddComponent<engine::ParticleSystem>();
        system.settings.simulationSpace = engine::ParticleSimulationSpace::World;
        system.settings.startLifetime = 10.0f;
        auto& view = object.AddComponent<decant::ParticleView>();
        view.ps = engine::Handle<engine::ParticleSystem>(system);
        view.onPlay.AddListener([this, name] { Note(name + ".Play"); });
        return view;
    }
};

TEST_F(LevelViewTest, InitBuildsTheBottlesAtOnceAndWiresThemTwoFramesLater) {
    layout = {{{&red, 50}}, {{&blue, 50}}, {}};
    board.showHelp = true;
    board.defaultCanAddBottle = true;
    canAddBottle.SetValue(false);
    enableDiffColor.SetValue(true);

    board.Init();
    EXPECT_EQ(board.BottleViews().size(), 3u);
    EXPECT_TRUE(showHelpObject.Value());
    EXPECT_TRUE(canAddBottle.Value());
    EXPECT_TRUE(enableDiffColor.Value()) << "the permission keeps its saved value";
    EXPECT_EQ(Bottle(0).GetLevelView(), nullptr);

    Step();
    EXPECT_FALSE(board.Initialised());
    EXPECT_EQ(Bottle(0).GetLevelView(), nullptr);
    EXPECT_FALSE(board.EnableControl());
    EXPECT_EQ(board.DataHistory().Count(), 0);

    Step();
    EXPECT_TRUE(board.Initialised());
    EXPECT_TRUE(board.EnableControl());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Bottle(i).GetLevelView(), &board) << i;
    EXPECT_EQ(Contents(0), "Red=>50 Null=>75");
    EXPECT_EQ(board.DataHistory().Count(), 1);
    EXPECT_FALSE(board.CanUndo());
    EXPECT_FALSE(board.CompletionStarted());
}

TEST_F(LevelViewTest, AddBottleAndShuffleBeforeTheBoardIsReadyDoNothing) {
    layout = {{{&red, 25}, {&blue, 25}}, {}};
    board.Init();
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        board.AddBottle();
        board.ShuffleColor();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Cannot Add Bottle Before The Level Is Ready!"));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Cannot Shuffle Before The Level Is Ready!"));
        EXPECT_EQ(board.BottleViews().size(), 2u);
        EXPECT_TRUE(canAddBottle.Value());
        log.Clear();
        Step();
    }
    ASSERT_TRUE(board.Initialised());
    for (BottleView* bottle : bottles)
        EXPECT_EQ(bottle->OnTap().Count(), 1u) << "each bottle is wired once";
}

TEST_F(LevelViewTest, APlayedLevelRaisesItsEventsInOrderAndCompletesOnce) {
    // B0 holds red under blue; blue goes onto B1, then B2's red onto B0.
    Start({{{&red, 50}, {&blue, 50}}, {{&blue, 50}}, {{&red, 50}}});
    decant::ParticleView& bottleParticles = MakeParticleView("BottleCongrats");
    decant::ParticleView& levelParticles = MakeParticleView("LevelCongrats");
    board.bottleCongratsParticleView = &bottleParticles;
    board.levelCongratsParticleView = &levelParticles;
    for (int i = 0; i < 3; ++i)
        Record(Bottle(i), "B" + std::to_string(i));
    UsePointer();
    const std::int64_t start = Frame();

    Click(0);
    Step(17); // the tap lands in the first of these frames; the lift takes 16 more
    Click(1);
    ASSERT_TRUE(Settle());
    Click(2);
    Step(17);
    Click(0);
    ASSERT_TRUE(StepUntil([this] { return board.CompletionStarted() && Settle(); }));
    Step(40);

    std::vector<std::string> relative;
    for (const std::string& e : TakeEvents()) {
        const auto at = e.find('@');
        relative.push_back(e.substr(0, at) + "@" + std::to_string(std::stoll(e.substr(at + 1)) - start));
    }
    // A tap's own OnTap listeners (after the board's) come after what the board raised for it.
    const Strings expected = {
        "Pickup(B0)@1",
        "B0.OnTap@1",
        // The pour: the flight that brings the pour point onto B1's drop point (2.5 units, 40
        // frames), the tilt to the lip (5) and the hand-over (33), then the way back (21).
        "Start(B0,B1)@18",
        "StartTransfer@18",
        "B1.OnTap@18",
        "BottleCongrats.Play@96",
        "B1.OnBuffedDone@96",
        "B0.OnStartPutDown@96",
        "B0.OnPutDownMoveDone@117",
        "Pickup(B2)@118",
        "B2.OnTap@118",
        // About 4 units of flight this time (65 frames), and a longer tilt for a half-full bottle.
        "Start(B2,B0)@135",
        "StartTransfer@135",
        "B0.OnTap@135",
        "BottleCongrats.Play@252",
        "B0.OnBuffedDone@252",
        // The last source starts back: the level is done; effectCompleteLevelTime is 32 frames.
        "LevelCongrats.Play@252",
        "B2.OnStartPutDown@252",
        "LevelCompleted@284",
        "B2.OnPutDownMoveDone@298",
    };
    EXPECT_EQ(relative, expected);
    EXPECT_EQ(Contents(0), "Red=>100 Null=>25");
    EXPECT_EQ(Contents(1), "Blue=>100 Null=>25");
    EXPECT_EQ(Contents(2), "Null=>125");
    EXPECT_FALSE(board.EnableControl());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Level Completed!"));
    EXPECT_EQ(board.DataHistory().Count(), 3);
    EXPECT_EQ(bottleParticles.transform().Position(), Bottle(0).BottleCenterPosition());
}

TEST_F(LevelViewTest, TwoLastPoursEndingTogetherCompleteTheLevelOnce) {
    Start({{{&red, 50}}, {{&red, 50}}, {{&blue, 50}}, {{&blue, 50}}});
    // Equal distances: both sources start back in the same frame, each finding the level done.
    Taps({0, 1, 2, 3});
    ASSERT_TRUE(Settle());
    Step(64);
    EXPECT_EQ(TakeNames(), (Strings{"Pickup(B0)", "Start(B0,B1)", "StartTransfer", "Pickup(B2)",
                                    "Start(B2,B3)", "StartTransfer", "LevelCompleted"}));
    board.DoLevelCompleted();
    board.AddBottle();
    Step(64);
    EXPECT_TRUE(TakeNames().empty());
}

TEST_F(LevelViewTest, ABoardThatIsSortedAtTheStartCompletesByItself) {
    struct Case {
        std::string what;
        Layout layout;
        bool completes;
    };
    const std::vector<Case> cases = {
        {"no bottles", {}, true},
        {"every bottle full of one colour or empty", {{{&red, 100}}, {{&blue, 100}}, {}}, true},
        {"one colour split over two records", {{{&red, 50}, {&red, 50}}, {}}, true},
        {"a bottle with two colours", {{{&red, 50}, {&blue, 50}}, {}}, false},
        {"a bottle half full", {{{&red, 50}}, {{&red, 50}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boardtest::FreshBoard fresh;
        fresh.Start(c.layout);
        EXPECT_EQ(fresh.board.CompletionStarted(), c.completes);
        EXPECT_EQ(fresh.board.EnableControl(), !c.completes);
        fresh.Step(32);
        EXPECT_EQ(fresh.TakeNames(), c.completes ? Strings{"LevelCompleted"} : Strings{});
    }
}

TEST_F(LevelViewTest, ASplitColourCountsAsSortedWhenThePourEnds) {
    // After the pour B1 holds red 50 + red 50 in two records (the shuffle keeps such neighbours).
    Start({{{&red, 50}}, {{&red, 50}}});
    Bottle(1).SetColors({{&red, 50}, {&red, 0}, {nullptr, 75}});
    Pour(0, 1);
    EXPECT_TRUE(board.CompletionStarted());
}

TEST_F(LevelViewTest, ANewBoardStartsTheLiftedCountAfresh) {
    // A bottle of an earlier board still in the air holds a unit of the class-wide count.
    BottleView& stray = MakeReadyBottle("Stray", {10, 0, 0}, {{&green, 50}});
    stray.Pickup();
    stray.SetSortingOrder(BottleView::SharedSortingOrder());
    ASSERT_TRUE(BottleView::HaveAnyBottlePickingUp());
    board.onlyOneBottlePickup = true;

    Start({{{&red, 50}}, {}});
    EXPECT_EQ(BottleView::PickingUpCount(), 0);
    EXPECT_EQ(BottleView::SharedSortingOrder(), 0);
    Tap(0);
    EXPECT_EQ(Selected(), 0);

    // The stray's return does not take the new board's unit away.
    stray.PutDown();
    Step(20);
    EXPECT_EQ(BottleView::PickingUpCount(), 1);
}

TEST_F(LevelViewTest, DifficultyComesFromTheTableForTheBottleCount) {
    int asked = -1;
    board.levelDifficultCalculate = [&asked](int count) {
        asked = count;
        return count > 3 ? decant::LevelDifficult::Hard : decant::LevelDifficult::Easy;
    };
    layout = {{}, {}, {}, {}};
    board.Init();
    EXPECT_EQ(board.GetDifficult(), decant::LevelDifficult::Hard);
    EXPECT_EQ(asked, 4);
}

} // namespace
