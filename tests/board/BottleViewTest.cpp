/*
 * Checks a bottle on a scene object: how it fills and changes its colour layers, how it rises and
 * returns, and how lifted bottles share one count and one drawing order. Tests drive time by hand
 * with Step, one frame of 1/64 s, and read recorded events as name.event@frame; TakeEvents also
 * empties the record. A move takes its first step inside the call that starts it, so one with no
 * distance to cover is finished before that call returns. The count and the drawing order belong
 * to the class, not to a bottle, so a test with several bottles sees their combined effect.
 */
#include "board/BottleView.h"

#include "BottleScene.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "support/core/Filled.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using boardtest::BottleScene;
using decant::BottleView;
using decant::ColorData;
using decant::test::Filled;
using Strings = std::vector<std::string>;

class BottleViewTest : public BottleScene {
protected:
    // Positions part-way along a move carry float rounding, so they are compared within 1e-5
    // units. Where a lift or put-down lands, the tests use EXPECT_EQ instead, because the bottle
    // must end on the target itself.
    static bool Near(engine::Vec3 a, engine::Vec3 b) { return engine::Vec3::Distance(a, b) < 1e-5f; }
};

// --- Contents on the scene object ------------------------------------------------------------------

TEST_F(BottleViewTest, InitTakesThePlaceAndFillsTheDefaultLayers) {
    BottleView& bottle = MakeBottle("B", {2, 3, 0}, {{&red, 25}, {&blue, 25}, {&green, 50}});
    EXPECT_TRUE(bottle.CurrentColorsData().empty());

    // Until Init runs, the authored layers exist only as defaults and the live list is empty.
    bottle.Init(nullptr);

    EXPECT_EQ(bottle.CurrentColorsData(), Filled(config, {{&red, 25}, {&blue, 25}, {&green, 50}}));
    EXPECT_EQ(bottle.DefaultPosition(), (engine::Vec3{2, 3, 0}));
    // One unit above the resting place (y 3 becomes 4), which is the height a lift rises to.
    EXPECT_EQ(bottle.DropPosition(), (engine::Vec3{2, 4, 0}));
    EXPECT_TRUE(bottle.MarkViewDataChanged());
    EXPECT_FALSE(bottle.lidView->ActiveSelf());
    // Fullness is measured against FullWeight, not TotalWeight: 25 + 25 + 50 = 100 is full
    // although TotalWeight is 125.
    EXPECT_TRUE(bottle.IsFull());
    EXPECT_EQ(bottle.ColorCount(), 3);
    EXPECT_EQ(bottle.FullWeight(), 100);
    EXPECT_EQ(bottle.TotalWeight(), 125);
}

TEST_F(BottleViewTest, DefaultLayersAreCopiesNotTheLevelsRecords) {
    BottleView& bottle = MakeReadyBottle("B", {}, {{&red, 60}, {&blue, 60}});

    // The authored 60 + 60 = 120 is more than the full weight of 100, so each live layer is scaled
    // by 100/120 and 60 becomes 50.
    EXPECT_EQ(bottle.CurrentColorsData(), Filled(config, {{&red, 50}, {&blue, 50}}));
    // Scaling the live layers left the defaults as authored.
    EXPECT_EQ(bottle.DefaultColors(), (std::vector<ColorData>{{&red, 60}, {&blue, 60}}));
}

TEST_F(BottleViewTest, TheLidShowsExactlyWhenCompleted) {
    BottleView& bottle = MakeReadyBottle("B", {}, {{&red, 100}});
    EXPECT_TRUE(bottle.Completed());
    EXPECT_TRUE(bottle.lidView->ActiveSelf());

    // A layer of weight 0 still counts: the red alone weighs 100, yet the blue entry makes two
    // colours and takes the lid away.
    bottle.SetColors(Filled(config, {{&red, 100}, {&blue, 0}}));
    EXPECT_FALSE(bottle.lidView->ActiveSelf());
    EXPECT_EQ(bottle.ColorCount(), 2);

    // Completion depends on one colour reaching the full weight, not on there being a single
    // layer: 60 + 40 of red is 100.
    bottle.SetColors(Filled(config, {{&red, 60}, {&red, 40}}));
    EXPECT_TRUE(bottle.lidView->ActiveSelf());

    // Receiving does not touch the lid; the end of receiving does.
    bottle.SetColors(Filled(config, {{&red, 90}}));
    bottle.BuffColors({&red, 10});
    EXPECT_FALSE(bottle.lidView->ActiveSelf());
    bottle.TriggerOnBufferedDone();
    EXPECT_TRUE(bottle.lidView->ActiveSelf());
}

TEST_F(BottleViewTest, ReceivingRunsTheWaveUntilTheEndOfReceiving) {
    BottleView& bottle = MakeReadyBottle("B", {}, {{&blue, 25}});
    Record(bottle, "B");
    // Filling the bottle sets the mark, so it is cleared here; otherwise the check after
    // BuffColors would pass even if that call never set it.
    bottle.SetMarkViewDataChanged(false);

    bottle.BuffColors({&red, 10});

    EXPECT_EQ(bottle.CurrentColorsData(), Filled(config, {{&blue, 25}, {&red, 10}}));
    EXPECT_EQ(bottle.WaveAmount(), 1.0f);
    EXPECT_TRUE(bottle.MarkViewDataChanged());
    EXPECT_TRUE(TakeEvents().empty());

    // Receiving is a pair of calls: BuffColors adds the layer and starts the wave without an
    // event, and this one raises the event and brings the wave back to 0.
    bottle.TriggerOnBufferedDone();

    EXPECT_EQ(TakeEvents(), Strings{"B.OnBuffedDone@0"});
    EXPECT_EQ(bottle.WaveAmount(), 0.0f);
}

TEST_F(BottleViewTest, LastColorWeightWriteNeedsATopLayer) {
    engine::CapturingLogSink log;
    BottleView& bottle = MakeReadyBottle("B", {}, {{&blue, 25}, {&red, 30}});
    bottle.SetMarkViewDataChanged(false);

    bottle.SetLastColorWeight(12);
    EXPECT_EQ(bottle.LastColorWeight(), 12);
    EXPECT_TRUE(bottle.MarkViewDataChanged());

    BottleView& empty = MakeReadyBottle("E", {});
    empty.SetMarkViewDataChanged(false);
    // There is no layer to write to, so the call only logs. The mark has to stay clear too, or an
    // unchanged bottle would be reported as changed.
    empty.SetLastColorWeight(12);

    EXPECT_TRUE(log.ContainsText("Cannot Set Weight of Last Color Because LastColor = null"));
    EXPECT_EQ(empty.CurrentColorsData(), Filled(config, {}));
    EXPECT_FALSE(empty.MarkViewDataChanged());
    EXPECT_EQ(empty.LastColorWeight(), 0);
}

TEST_F(BottleViewTest, CentreIsTheMarkerWhenThereIsOne) {
    BottleView& bottle = MakeReadyBottle("B", {1, 3, 0}, {{&red, 50}});
    // With no marker set, the centre falls back to the bottle's own position.
    EXPECT_EQ(bottle.BottleCenterPosition(), (engine::Vec3{1, 3, 0}));

    engine::GameObject& marker = scene.CreateGameObject("Centre", &bottle.transform());
    marker.transform().SetLocalPosition({0, 0.5f, 0});
    // From here the marker's world position counts: the bottle's y of 3 plus the local offset of
    // 0.5 gives 3.5.
    bottle.bottleCenterTransform = &marker.transform();

    EXPECT_EQ(bottle.BottleCenterPosition(), (engine::Vec3{1, 3.5f, 0}));
}

// --- Lift and put-down -----------------------------------------------------------------------------

TEST_F(BottleViewTest, ALiftRisesAtMoveSpeedTurningUprightAndLandsExactly) {
    config.moveSpeed = 5.0f; // 1 unit up: 0.2 s, which 13 frames of 1/64 s first pass
    BottleView& bottle = MakeReadyBottle("B", {0, 0, 0}, {{&red, 25}});
    bottle.transform().SetRotation(engine::Quat::AngleAxis(40.0f, engine::Vec3::Forward()));

    bottle.Pickup();
    EXPECT_TRUE(BottleView::HaveAnyBottlePickingUp());
    EXPECT_EQ(bottle.SortingOrder(), 3);
    // The border follows the bottle's drawing order and stays one above it, both lifted (3 and 4)
    // and at rest (0 and 1).
    EXPECT_EQ(bottle.borderView->SortingOrder(), 4);
    // The first step ran inside the call: still in place, still tilted.
    EXPECT_EQ(bottle.BottlePosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_NEAR(bottle.Angle(), 40.0f, 1e-3f);

    float lastAngle = bottle.Angle();
    for (int frame = 1; frame <= 12; ++frame) {
        Step();
        // Frame time over the 0.2 s the move takes: frame 12 gives 12 / 64 / 0.2 = 0.9375, still
        // short of the top. Frame 13 would give about 1.016, so the progress must be cut off at 1
        // for the bottle to land on y = 1 and not above it.
        const float progress = static_cast<float>(frame) / 64.0f / 0.2f;
        EXPECT_TRUE(Near(bottle.BottlePosition(), {0, progress, 0})) << "frame " << frame;
        EXPECT_LT(bottle.Angle(), lastAngle) << "frame " << frame;
        lastAngle = bottle.Angle();
    }
    EXPECT_LT(bottle.BottlePosition().y, 1.0f);
    EXPECT_GT(bottle.Angle(), 0.0f);
    Step();
    EXPECT_EQ(bottle.BottlePosition(), (engine::Vec3{0, 1, 0}));
    EXPECT_TRUE(Upright(bottle));
    Step(5);
    EXPECT_EQ(bottle.BottlePosition(), (engine::Vec3{0, 1, 0}));
}

TEST_F(BottleViewTest, MoveToReportsRawProgressAndLandsUnlessCancelled) {
    struct Case {
        std::string what;
        engine::Vec3 target;
        // Decides what happens once immediately() is true: false jumps to the target and reports
        // 1, true leaves the bottle where it is with no further report. The completion runs once
        // in both cases.
        bool cancelWhenImmediately;
        int immediateAfter; // frames after which immediately() turns true; -1 never
        // Compared with exact equality, which works because sixteenths have an exact float
        // representation.
        std::vector<float> progress;
        engine::Vec3 end;
    };
    // 1 unit at 4 units per second: 16 frames, 1/16 of the way each.
    const std::vector<Case> cases = {
        {"no distance: done inside the call", {0, 0, 0}, false, -1, {1.0f}, {0, 0, 0}},
        {"to the end",
         {0, 1, 0},
         false,
         -1,
         {0, 1 / 16.f, 2 / 16.f, 3 / 16.f, 4 / 16.f, 5 / 16.f, 6 / 16.f, 7 / 16.f, 8 / 16.f, 9 / 16.f,
          10 / 16.f, 11 / 16.f, 12 / 16.f, 13 / 16.f, 14 / 16.f, 15 / 16.f, 1.0f},
         {0, 1, 0}},
        {"immediately lands", {0, 1, 0}, false, 2, {0, 1 / 16.f, 2 / 16.f, 1.0f}, {0, 1, 0}},
        {"immediately cancelled stays", {0, 1, 0}, true, 2, {0, 1 / 16.f, 2 / 16.f}, {0, 2 / 16.f, 0}},
    };
    BottleView& bottle = MakeReadyBottle("B", {}, {{&red, 25}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bottle.transform().SetPosition({});
        std::vector<float> progress;
        int done = 0;
        int frames = 0;
        bool now = false;
        bottle.MoveTo([&] { return now; }, c.cancelWhenImmediately, [&] { return c.target; },
                      [&](float p) { progress.push_back(p); }, [&] { ++done; });
        // The limit of 40 frames keeps a move that never completes from hanging the test; the
        // longest case needs 16.
        while (done == 0 && frames < 40) {
            // Set between frames, so the next step is the first to see it. With immediateAfter 2,
            // the reports 0, 1/16 and 2/16 are already in, and the third step either lands or
            // cancels.
            if (frames == c.immediateAfter) now = true;
            Step();
            ++frames;
        }
        EXPECT_EQ(done, 1);
        EXPECT_EQ(progress, c.progress);
        EXPECT_TRUE(Near(bottle.BottlePosition(), c.end));
    }

    // A stopped move raises nothing and runs no completion.
    int done = 0;
    bottle.MoveTo([] { return false; }, false,
                  [] {
                      return engine::Vec3{5, 0, 0};
                  },
                  nullptr, [&] { ++done; });
    Step(3);
    bottle.StopMove();
    // Five units at 4 units per second take 80 frames, so these 100 run well past the moment the
    // move would have completed.
    Step(100);
    EXPECT_EQ(done, 0);
}

TEST_F(BottleViewTest, PutDownStartsThenArrives) {
    BottleView& bottle = MakeReadyBottle("B", {0, 0, 0}, {{&red, 25}});
    Record(bottle, "B");
    bottle.Pickup();
    // One unit at 4 units per second takes 16 frames, so the bottle is now at the top. The way
    // down takes as long, which puts the arrival at frame 32.
    Step(16);

    bottle.PutDown();
    EXPECT_EQ(TakeEvents(), Strings{"B.OnStartPutDown@16"});
    EXPECT_TRUE(BottleView::HaveAnyBottlePickingUp());

    Step(15);
    EXPECT_TRUE(TakeEvents().empty());
    Step(1);

    EXPECT_EQ(TakeEvents(), Strings{"B.OnPutDownMoveDone@32"});
    EXPECT_EQ(bottle.BottlePosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_FALSE(BottleView::HaveAnyBottlePickingUp());
    EXPECT_EQ(bottle.SortingOrder(), 0);
    EXPECT_EQ(bottle.borderView->SortingOrder(), 1);
    EXPECT_EQ(BottleView::SharedSortingOrder(), 0);
}

TEST_F(BottleViewTest, PutDownAtRestArrivesBeforeItStarts) {
    BottleView& bottle = MakeReadyBottle("B", {}, {{&red, 25}});
    Record(bottle, "B");

    bool done = false;
    // There is no distance to cover, so the arrival event and this callback run inside PutDown,
    // ahead of the start event. Code that listens to both must not count on the start coming
    // first.
    bottle.PutDown([] { return false; },
                   [&] {
                       done = true;
                       EXPECT_EQ(TakeEvents(), Strings{"B.OnPutDownMoveDone@0"});
                   });

    EXPECT_TRUE(done);
    EXPECT_EQ(TakeEvents(), Strings{"B.OnStartPutDown@0"});
}

TEST_F(BottleViewTest, PutDownWhileRisingTurnsBackFromWhereItIs) {
    BottleView& bottle = MakeReadyBottle("B", {}, {{&red, 25}});
    Record(bottle, "B");
    bottle.transform().SetRotation(engine::Quat::AngleAxis(40.0f, engine::Vec3::Forward()));
    bottle.Pickup();
    Step(8);
    const float turnedAt = bottle.Angle(); // half of the way up, part of the way upright
    ASSERT_GT(turnedAt, 0.0f);
    ASSERT_LT(turnedAt, 40.0f);

    bottle.PutDown();
    // 0.5 units back down: 8 frames; the turn blends from where the lift left it.
    Step(4);
    // Half of the 8 frames are gone: the height has fallen from 0.5 to 0.25, and the tilt is half
    // of turnedAt, not half of the original 40 degrees.
    EXPECT_TRUE(Near(bottle.BottlePosition(), {0, 0.25f, 0}));
    EXPECT_NEAR(bottle.Angle(), turnedAt / 2, 0.05f);
    Step(3);
    EXPECT_TRUE(Near(bottle.BottlePosition(), {0, 0.5f / 8, 0}));
    Step(1);

    EXPECT_EQ(TakeEvents(), (Strings{"B.OnStartPutDown@8", "B.OnPutDownMoveDone@16"}));
    EXPECT_TRUE(Upright(bottle));
    EXPECT_FALSE(BottleView::HaveAnyBottlePickingUp());
}

TEST_F(BottleViewTest, AnImmediateConditionLandsThePutDownAtOnce) {
    BottleView& bottle = MakeReadyBottle("B", {}, {{&red, 25}});
    Record(bottle, "B");
    bottle.Pickup();
    Step(16);
    bool now = false;

    bottle.PutDown([&] { return now; }, nullptr);
    Step(2);
    now = true;
    Step(1);

    // 16 frames up, 2 ordinary frames down and the one that sees the condition make 19, instead of
    // an arrival at 32.
    EXPECT_EQ(TakeEvents(), (Strings{"B.OnStartPutDown@16", "B.OnPutDownMoveDone@19"}));
    EXPECT_EQ(bottle.BottlePosition(), (engine::Vec3{0, 0, 0}));
}

TEST_F(BottleViewTest, PutDownImmediatelySnapsBackButKeepsTheLiftCounted) {
    BottleView& bottle = MakeReadyBottle("B", {}, {{&red, 25}});
    Record(bottle, "B");
    bottle.Pickup();
    Step(16);

    bottle.PutDownImmediately();

    EXPECT_EQ(TakeEvents(), (Strings{"B.OnStartPutDown@16", "B.OnPutDownMoveDone@16"}));
    EXPECT_EQ(bottle.BottlePosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_TRUE(Upright(bottle));
    // Only the movement is cut short. The lifted unit and the raised drawing order stay with the
    // bottle until an ordinary PutDown, which gives the unit back inside the call because no
    // distance is left.
    EXPECT_TRUE(BottleView::HaveAnyBottlePickingUp());
    EXPECT_EQ(bottle.SortingOrder(), 3);

    bottle.PutDown();
    EXPECT_FALSE(BottleView::HaveAnyBottlePickingUp());
}

TEST_F(BottleViewTest, SharedDrawingOrderPutsTheLastLiftOnTop) {
    BottleView& a = MakeReadyBottle("A", {0, 0, 0}, {{&red, 25}});
    BottleView& b = MakeReadyBottle("B", {2, 0, 0}, {{&red, 25}});

    a.Pickup();
    b.Pickup();
    // Each lift raises the shared order by 3 and takes the new value, so the later lift draws
    // above the earlier one.
    EXPECT_EQ(a.SortingOrder(), 3);
    EXPECT_EQ(b.SortingOrder(), 6);
    Step(16);

    a.PutDown();
    Step(16);
    EXPECT_EQ(a.SortingOrder(), 0);
    // The shared order does not drop while another bottle is still up; it returns to 0 when the
    // last lifted one arrives.
    EXPECT_EQ(BottleView::SharedSortingOrder(), 6);

    b.PutDown();
    Step(16);
    EXPECT_EQ(BottleView::SharedSortingOrder(), 0);
    EXPECT_EQ(BottleView::PickingUpCount(), 0);
}

TEST_F(BottleViewTest, TheSharedDrawingOrderWrapsAtATHousand) {
    BottleView& bottle = MakeReadyBottle("B", {}, {{&red, 25}});
    // Lifting the same bottle again still advances the order, so 333 lifts give 333 * 3 = 999.
    for (int lift = 1; lift <= 333; ++lift)
        bottle.Pickup();
    EXPECT_EQ(bottle.SortingOrder(), 999);

    bottle.Pickup();

    // The next value would be 1002. The order restarts at 0 and does not carry the remainder of 2
    // over.
    EXPECT_EQ(bottle.SortingOrder(), 0);
    EXPECT_EQ(BottleView::SharedSortingOrder(), 0);
}

// --- The class-wide lifted count ---------------------------------------------------------------------

TEST_F(BottleViewTest, ABottleHoldsAtMostOneUnitOfTheLiftedCount) {
    BottleView& a = MakeReadyBottle("A", {0, 0, 0}, {{&red, 25}});
    BottleView& b = MakeReadyBottle("B", {2, 0, 0}, {{&red, 25}});

    a.Pickup();
    a.Pickup();
    b.Pickup();
    // Three lifts but two bottles: the second lift of a adds nothing.
    EXPECT_EQ(BottleView::PickingUpCount(), 2);

    // Lifted again on its way down: the stopped put-down never arrives, the next one does, and the
    // new lift takes no second unit.
    Step(16);
    a.PutDown();
    Step(4);
    a.Pickup();
    EXPECT_EQ(BottleView::PickingUpCount(), 2);
    Step(4);
    a.PutDown();
    // More than the 16 frames a full descent needs, so a has arrived and only b's unit is left.
    Step(32);
    EXPECT_EQ(BottleView::PickingUpCount(), 1);

    // A put-down of a bottle that was never lifted gives nothing back.
    BottleView& c = MakeReadyBottle("C", {4, 0, 0}, {{&red, 25}});
    c.PutDown();
    EXPECT_EQ(BottleView::PickingUpCount(), 1);

    b.PutDown();
    Step(16);
    EXPECT_EQ(BottleView::PickingUpCount(), 0);
    // With the count already at 0, a put-down without a lift must not push it below zero.
    c.PutDown();
    EXPECT_EQ(BottleView::PickingUpCount(), 0);
}

TEST_F(BottleViewTest, DestroyingALiftedBottleGivesItsUnitBack) {
    engine::GameObject& board = scene.CreateGameObject("Board");
    BottleView& a = MakeReadyBottle("A", {0, 0, 0}, {{&red, 25}});
    BottleView& b = MakeReadyBottle("B", {2, 0, 0}, {{&red, 25}});
    BottleView& c = MakeReadyBottle("C", {4, 0, 0}, {{&red, 25}});
    // Only a and b hang under the board, so destroying it must leave exactly the unit held by c.
    a.transform().SetParent(&board.transform());
    b.transform().SetParent(&board.transform());
    a.Pickup();
    b.Pickup();
    c.Pickup();
    b.PutDown(); // still on its way down when the board goes
    Step(3);

    scene.Destroy(board);
    Step();

    EXPECT_EQ(BottleView::PickingUpCount(), 1);
    scene.Destroy(c.gameObject());
    Step();
    EXPECT_EQ(BottleView::PickingUpCount(), 0);
    EXPECT_FALSE(BottleView::HaveAnyBottlePickingUp());
}

TEST_F(BottleViewTest, UnitsTakenBeforeAResetAreNeverGivenBack) {
    BottleView& old = MakeReadyBottle("Old", {0, 0, 0}, {{&red, 25}});
    old.Pickup();
    EXPECT_EQ(BottleView::PickingUpCount(), 1);

    // A new board starts afresh while the old bottle is still in the air.
    BottleView::ResetPickupState();
    EXPECT_EQ(BottleView::PickingUpCount(), 0);
    EXPECT_EQ(BottleView::SharedSortingOrder(), 0);
    BottleView& fresh = MakeReadyBottle("New", {2, 0, 0}, {{&red, 25}});
    fresh.Pickup();
    EXPECT_EQ(fresh.SortingOrder(), 3);

    scene.Destroy(old.gameObject());
    Step();
    // The one unit belongs to the new bottle. Had the old bottle given back its unit from before
    // the reset, the count would now be 0 with a bottle still in the air.
    EXPECT_EQ(BottleView::PickingUpCount(), 1);

    fresh.PutDown();
    Step(16);
    EXPECT_EQ(BottleView::PickingUpCount(), 0);
}

} // namespace
