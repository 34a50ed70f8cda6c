/*
 * Drives whole pours between two bottle views frame by frame: flight to the target, hand-over of
 * the weight, then the way back down. A pour starts from a lifted source and promises its weight
 * to the target at once, while the layers change later, during the hand-over. Time advances when a
 * test calls Step or StepUntil, and recorded events carry the frame they fired in, so order and
 * timing can both be checked.
 */
#include "BottleScene.h"
#include "core/BottleView.h"
#include "core/TouchArea.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using coretest::BottleScene;
using decant::BottleView;
using decant::ColorData;
using Strings = std::vector<std::string>;

// A source at (0, 0) holding blue 25 under red 50, lifted to (0, 1); a target at (2, 0) holding
// red 70, so 30 fit. The target's drop point (2, 1) is 2 units away: a 32-frame flight.
class BottleViewPourTest : public BottleScene {
protected:
    // Lifting comes first and recording last, so the events of the pickup itself stay out of the
    // list that the tests compare.
    BottleViewPourTest()
        : source(MakeReadyBottle("S", {0, 0, 0}, {{&blue, 25}, {&red, 50}})),
          target(MakeReadyBottle("T", {2, 0, 0}, {{&red, 70}})) {
        source.Pickup();
        Step(16);
        Record(source, "S");
        Record(target, "T");
    }

    // Appends the blank layer with what is left of the capacity of 125, such as 50 for 25 + 50, so
    // expected lists can name the coloured layers alone.
    static std::vector<ColorData> Filled(std::vector<ColorData> layers) {
        int liquid = 0;
        for (const auto& l : layers)
            liquid += l.weight;
        layers.emplace_back(nullptr, 125 - liquid);
        return layers;
    }
    // The dot after S matters: events of a second bottle recorded as S2 do not match the prefix.
    bool SourceArrived() const {
        return std::any_of(events.begin(), events.end(),
                           [](const std::string& e) { return e.starts_with("S.OnPutDownMoveDone"); });
    }

    BottleView& source;
    BottleView& target;
    engine::CapturingLogSink log;
};

TEST_F(BottleViewPourTest, StartPromisesAtOnce) {
    source.TransferColor(target);

    EXPECT_TRUE(source.Dropping());
    EXPECT_EQ(source.TargetBottleTransferring(), &target);
    EXPECT_FALSE(source.touchCollider->Enabled());
    EXPECT_TRUE(target.Receiving());
    EXPECT_EQ(target.ReceivingColorObject(), &red);
    EXPECT_EQ(target.AddingWeight(), 30);
    EXPECT_TRUE(target.IsFull());
    EXPECT_EQ(target.CurrentColorsData(), Filled({{&red, 70}}));
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(BottleViewPourTest, FliesThenHandsOverInEqualStepsThenGoesBack) {
    source.TransferColor(target);
    const std::int64_t start = Frame();
    std::map<std::int64_t, int> arrived; // frame -> weight that reached the target in it
    int received = 0;

    ASSERT_TRUE(StepUntil([&] {
        // Red 70 was there before the pour, so the excess is the delivered weight, and its growth
        // since the previous call is this frame's share.
        const int now = target.LastColorWeight() - 70;
        arrived[Frame()] = now - received;
        received = now;
        EXPECT_EQ(Sum(source.CurrentColorsData()), 125) << "frame " << Frame();
        EXPECT_EQ(Sum(target.CurrentColorsData()), 125) << "frame " << Frame();
        return SourceArrived();
    }));

    EXPECT_EQ(received, 30);
    // Nothing arrives during the 32-frame flight (2 units at 4 per second) nor in the frame of
    // landing, whose first step has progress 0; then the hand-over lasts half a second.
    const auto first =
        std::find_if(arrived.begin(), arrived.end(), [](const auto& a) { return a.second != 0; });
    const auto last =
        std::find_if(arrived.rbegin(), arrived.rend(), [](const auto& a) { return a.second != 0; });
    ASSERT_NE(first, arrived.end());
    // Landing in frame 32 has progress 0, so frame 33 brings the first 1/32 of the hand-over and
    // frame 64 the last; the done events follow one frame later.
    EXPECT_EQ(first->first - start, 33);
    EXPECT_EQ(last->first - start, 64);
    // Equal steps: every frame of the hand-over brings 30/32 of a unit, rounded.
    for (std::int64_t frame = first->first; frame <= last->first; ++frame) {
        // The source layer falls by 0.9375 a frame and is rounded to whole units, so a frame
        // brings one unit or, now and then, none.
        EXPECT_TRUE(arrived[frame] == 0 || arrived[frame] == 1) << "frame " << frame;
    }

    const Strings seen = TakeEvents();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "T.OnBuffedDone@" + std::to_string(start + 65));
    EXPECT_EQ(seen[1], "S.OnStartPutDown@" + std::to_string(start + 65));
    EXPECT_TRUE(seen[2].starts_with("S.OnPutDownMoveDone@"));

    EXPECT_EQ(source.CurrentColorsData(), Filled({{&blue, 25}, {&red, 20}}));
    EXPECT_EQ(target.CurrentColorsData(), Filled({{&red, 100}}));
    EXPECT_TRUE(target.Completed());
    EXPECT_TRUE(target.lidView->ActiveSelf());
    EXPECT_FALSE(source.Dropping());
    EXPECT_EQ(source.TargetBottleTransferring(), nullptr);
    EXPECT_FALSE(target.Receiving());
    EXPECT_EQ(target.WaveAmount(), 0.0f);
    EXPECT_EQ(source.BottlePosition(), source.DefaultPosition());
    EXPECT_TRUE(source.touchCollider->Enabled());
    EXPECT_FALSE(BottleView::HaveAnyBottlePickingUp());
}

TEST_F(BottleViewPourTest, TouchStaysOffUntilThePutDownArrives) {
    source.TransferColor(target);
    // Dropping ends when the weight is handed over, while the bottle is still on its way home;
    // touch must wait for the arrival.
    ASSERT_TRUE(StepUntil([&] { return !source.Dropping(); }));

    EXPECT_FALSE(source.touchCollider->Enabled());
    EXPECT_TRUE(BottleView::HaveAnyBottlePickingUp());
    ASSERT_TRUE(StepUntil([&] { return SourceArrived(); }));
    EXPECT_TRUE(source.touchCollider->Enabled());
}

TEST_F(BottleViewPourTest, FastFinishMovesEverythingAndLandsInOneStep) {
    struct Case {
        std::string what;
        int framesBefore;
    };
    // With a 32-frame flight, 5 frames stop in the air and 45 stop 13 frames into the hand-over,
    // when part of the 30 units has already moved.
    const std::vector<Case> cases = {{"during the flight", 5}, {"during the hand-over", 45}};
    // The fixture's own source has to go down first; while it is lifted, the static flag checked
    // at the end of each case could not be false.
    source.PutDown();
    Step(16);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BottleView& s = MakeReadyBottle("S2", {0, 0, 0}, {{&blue, 25}, {&red, 50}});
        BottleView& t = MakeReadyBottle("T2", {2, 0, 0}, {{&red, 70}});
        s.Pickup();
        Step(16);
        // The fixture's bottles were recorded under the same names S and T, so their events have
        // to go before the new pair is recorded.
        events.clear();
        Record(s, "S");
        Record(t, "T");
        log.Clear();

        s.TransferColor(t);
        Step(c.framesBefore);
        EXPECT_TRUE(s.Dropping());
        s.TriggerTransferImmediately();
        Step();

        const std::string frame = "@" + std::to_string(Frame());
        // All three events share one frame, and the arrival is reported before the put-down
        // starts, the reverse of a pour that runs its full course.
        EXPECT_EQ(TakeEvents(), (Strings{"T.OnBuffedDone" + frame, "S.OnPutDownMoveDone" + frame,
                                         "S.OnStartPutDown" + frame}));
        EXPECT_TRUE(log.ContainsText("Fast Transfer Done! "));
        EXPECT_EQ(s.CurrentColorsData(), Filled({{&blue, 25}, {&red, 20}}));
        EXPECT_EQ(t.CurrentColorsData(), Filled({{&red, 100}}));
        EXPECT_EQ(s.BottlePosition(), s.DefaultPosition());
        EXPECT_FALSE(s.Dropping());
        EXPECT_TRUE(s.touchCollider->Enabled());
        EXPECT_FALSE(BottleView::HaveAnyBottlePickingUp());
    }
}

TEST_F(BottleViewPourTest, AFastFinishRequestedBeforeThePourIsForgotten) {
    source.TriggerTransferImmediately();
    source.TransferColor(target);
    // An honoured request would have finished within one step; five frames later the pour is still
    // in flight and the target keeps its 70.
    Step(5);

    EXPECT_TRUE(source.Dropping());
    EXPECT_EQ(target.LastColorWeight(), 70);
    EXPECT_FALSE(log.ContainsText("Fast Transfer Done!"));
}

TEST_F(BottleViewPourTest, RefusedPourLeavesTheSourceWhereItIs) {
    struct Case {
        std::string what;
        std::vector<ColorData> sourceColors;
        std::vector<ColorData> targetColors;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"full target", Filled({{&red, 50}}), Filled({{&red, 99}}),
         "Target Bottle Is Full, Cannot Buff to it!"},
        {"source emptied under its lift", Filled({}), Filled({{&red, 10}}),
         "Source Bottle Has No Color, Cannot Transfer!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        source.SetColors(c.sourceColors);
        target.SetColors(c.targetColors);
        // The bottle is still lifted from the fixture or the case before, so it goes down and up
        // again to be caught two frames into its lift.
        source.PutDown();
        Step(16);
        source.Pickup();
        Step(2); // on its way up
        TakeEvents();
        const engine::Vec3 at = source.BottlePosition();

        source.TransferColor(target);
        Step(10);

        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message));
        // Ten frames later the position is the same, so the refused call also ends the lift that
        // was under way.
        EXPECT_EQ(source.BottlePosition(), at);
        EXPECT_FALSE(source.Dropping());
        EXPECT_TRUE(source.touchCollider->Enabled());
        EXPECT_FALSE(target.Receiving());
        EXPECT_EQ(source.CurrentColorsData(), c.sourceColors);
        EXPECT_EQ(target.CurrentColorsData(), c.targetColors);
        EXPECT_TRUE(BottleView::HaveAnyBottlePickingUp());
        EXPECT_TRUE(TakeEvents().empty());
    }
}

TEST_F(BottleViewPourTest, TwoPoursIntoOneTargetEachEndWithTheirOwnDone) {
    BottleView& second = MakeReadyBottle("S2", {4, 0, 0}, {{&red, 40}});
    Record(second, "S2");
    second.Pickup();
    Step(16);
    target.SetColors(Filled({{&red, 40}})); // room for 60: 50 from the source, 10 from the second

    source.TransferColor(target);
    Step(10);
    second.TransferColor(target);
    // The first pour claims its whole 50 of the 60 free, leaving 10 for the second, whose 40 will
    // drop to 30.
    EXPECT_EQ(target.AddingWeight(), 60);
    EXPECT_EQ(target.FreeWeightCanBuff(), 0);

    ASSERT_TRUE(StepUntil([&] { return !source.Dropping(); }));
    // Started ten frames later, the second pour still owes weight, so the end of the first must
    // not clear the receiving state.
    EXPECT_TRUE(target.Receiving());
    ASSERT_TRUE(StepUntil([&] { return !second.Dropping(); }));
    EXPECT_FALSE(target.Receiving());

    const Strings seen = TakeEvents();
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const std::string& e) { return e.starts_with("T.OnBuffedDone"); }),
              2);
    EXPECT_EQ(target.CurrentColorsData(), Filled({{&red, 100}}));
    EXPECT_EQ(source.CurrentColorsData(), Filled({{&blue, 25}}));
    EXPECT_EQ(second.CurrentColorsData(), Filled({{&red, 30}}));
}

TEST_F(BottleViewPourTest, DestroyingTheBoardMidPourEndsEverything) {
    engine::GameObject& board = scene.CreateGameObject("Board");
    source.transform().SetParent(&board.transform());
    target.transform().SetParent(&board.transform());
    source.TransferColor(target);
    // 40 frames are the flight of 32 plus 8 of the hand-over, so weight is moving when the board
    // and its two child bottles go.
    Step(40);
    ASSERT_TRUE(target.Receiving());

    scene.Destroy(board);
    Step(100);

    // The source and target references must not be used from here on; the recorded events and the
    // static flag can still be checked.
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_FALSE(BottleView::HaveAnyBottlePickingUp());
}

} // namespace
