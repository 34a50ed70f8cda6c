#include "BottleScene.h"
#include "board/BottleView.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "presentation/BoundPoints.h"
#include "presentation/WaterParticleGenerator.h"
#include "presentation/WaterParticleView.h"
#include "support/core/Filled.h"
#include "ui/RectTouchHelper.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using boardtest::BottleScene;
using decant::BottleView;
using decant::ColorData;
using decant::test::Filled;
using Strings = std::vector<std::string>;

// A pooled stream that notes what the pour asks of it, in the fixture's event list.
class RecordingStream : public decant::WaterParticleView {
public:
    void SetColor(engine::Color color) override {
        Note(fmt::format("Stream.SetColor({},{},{},{})", color.r, color.g, color.b, color.a));
        WaterParticleView::SetColor(color);
    }
    void Play(PointSource pointStart, PointSource pointStop) override {
        Note("Stream.Play");
        start = pointStart;
        stop = pointStop;
        WaterParticleView::Play(std::move(pointStart), std::move(pointStop));
    }
    void SetShowing(bool showing) override {
        Note(showing ? "Stream.Show" : "Stream.Hide");
        shown = showing;
    }
    bool Showing() const override { return shown; }
    void SetTransferProgress(float percent) override {
        progress.push_back(percent);
        WaterParticleView::SetTransferProgress(percent);
    }
    void Inactive() override {
        Note("Stream.Inactive");
        WaterParticleView::Inactive();
    }

    std::function<void(const std::string&)> note;
    PointSource start, stop;
    bool shown = false;
    std::vector<float> progress;

private:
    void Note(const std::string& what) {
        if (note) note(what);
    }
};

// A source S at (0, 0) holding blue 25 under red 50, lifted to (0, 1); a target T at (4.5, 0)
// holding red 70, so 30 fit. T's drop point is (4.5, 3): S's right pour point, 0.5 right of its
// mouth's centre and 2 above its origin, is nearest, so S tilts clockwise and its origin travels
// to (4, 1): 4 units, 64 frames. The board S is initialised on hands out recording streams.
class BottleViewPourTest : public BottleScene {
protected:
    BottleViewPourTest()
        : streamTemplate("Stream",
                         [this](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
                             engine::GameObject& object = s.CreateGameObject("Stream", parent);
                             auto& stream = object.AddComponent<RecordingStream>();
                             stream.note = [this](const std::string& what) { Note(what); };
                             streams.push_back(&stream);
                             return object;
                         }) {
        config.heightDrop = 3.0f;
        engine::GameObject& generatorObject = scene.CreateGameObject("Streams", &Host().transform());
        auto& generator = generatorObject.AddComponent<decant::WaterParticleGenerator>();
        generator.waterParticleViewTemplate = &streamTemplate;
        Host().waterParticleGenerator = &generator;
    }

    void SetUp() override {
        source = &MakeReadyBottle("S", {0, 0, 0}, {{&blue, 25}, {&red, 50}});
        target = &MakeReadyBottle("T", {4.5f, 0, 0}, {{&red, 70}});
        source->Pickup();
        Step(16);
        Record(*source, "S");
        Record(*target, "T");
    }

    bool Seen(const std::string& prefix) const {
        return std::any_of(events.begin(), events.end(),
                           [&](const std::string& e) { return e.starts_with(prefix); });
    }
    static engine::Vec3 Pivot(BottleView& bottle) { return bottle.dropTransforms[1]->Position(); }
    static bool Near(engine::Vec3 a, engine::Vec3 b, float tolerance = 1e-4f) {
        return engine::Vec3::Distance(a, b) < tolerance;
    }
    // The signed angle from a to b, in (-180, 180].
    static float Turn(float a, float b) {
        float d = std::fmod(b - a, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        if (d <= -180.0f) d += 360.0f;
        return d;
    }
    RecordingStream& Stream() { return *streams.at(0); }

    engine::PrefabOf<decant::WaterParticleView> streamTemplate;
    std::vector<RecordingStream*> streams;
    BottleView* source = nullptr;
    BottleView* target = nullptr;
    engine::CapturingLogSink log;
};

TEST_F(BottleViewPourTest, StartPromisesAtOnce) {
    source->TransferColor(*target);

    EXPECT_TRUE(source->Dropping());
    EXPECT_EQ(source->TargetBottleTransferring(), target);
    EXPECT_FALSE(source->touchCollider->Enabled());
    EXPECT_TRUE(target->Receiving());
    EXPECT_EQ(target->ReceivingColorObject(), &red);
    EXPECT_EQ(target->AddingWeight(), 30);
    EXPECT_TRUE(target->IsFull());
    EXPECT_EQ(target->CurrentColorsData(), Filled(config, {{&red, 70}}));
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_TRUE(streams.empty());
}

// One whole pour, frame by frame: what the board sees, where the bottle is and how it is turned at
// the turning points, and what reaches the target in every frame.
TEST_F(BottleViewPourTest, AWholePourFrameByFrame) {
    struct Snapshot {
        engine::Vec3 position, pivot;
        float angle, top, dropPointY;
        int sourceTop, targetTop, sourceSum, targetSum;
        bool dropping;
    };
    std::vector<Snapshot> frames; // frames[n]: as left by the n-th frame after the call
    const auto look = [&] {
        frames.push_back({source->BottlePosition(), Pivot(*source), source->Angle(),
                          source->PositionYOfTopColor(), source->DropPointY(), source->LastColorWeight(),
                          target->LastColorWeight(), Sum(source->CurrentColorsData()),
                          Sum(target->CurrentColorsData()), source->Dropping()});
    };
    source->TransferColor(*target);
    const std::int64_t start = Frame();
    look();
    ASSERT_TRUE(StepUntil([&] {
        if (Frame() > start) look();
        return Seen("S.OnPutDownMoveDone");
    }));
    const auto at = [&](const std::string& e) { return "@" + std::to_string(start + std::stoll(e)); };

    // The approach: 64 frames, turning towards 30 degrees clockwise; the pour point, not the
    // origin, lands on the drop point.
    EXPECT_EQ(frames[0].position, (engine::Vec3{0, 1, 0}));
    EXPECT_NEAR(Turn(0, frames[32].angle), -15.0f, 1e-3f);
    EXPECT_FALSE(Near(frames[63].pivot, target->DropPosition(), 0.01f));
    EXPECT_TRUE(Near(frames[64].pivot, target->DropPosition()));

    // The stream starts in the frame the tilt ends; the tilt began in the frame of landing.
    ASSERT_GE(Stream().progress.size(), 2u);
    const Strings seen = TakeEvents();
    ASSERT_FALSE(seen.empty());
    const std::string play = *std::find_if(seen.begin(), seen.end(),
                                           [](const std::string& e) { return e.starts_with("Stream.Play"); });
    const int tiltEnd = static_cast<int>(std::stoll(play.substr(play.find('@') + 1)) - start);
    ASSERT_GT(tiltEnd, 64);
    for (int n = 64; n < tiltEnd; ++n) {
        SCOPED_TRACE(n);
        // Each frame of the tilt turns 2.8125 degrees further clockwise about the pour point, having
        // seen the liquid (as drawn at the end of the frame before) still below the lip.
        EXPECT_NEAR(Turn(n == 64 ? 330.0f : frames[n - 1].angle, frames[n].angle), -2.8125f, 1e-3f);
        EXPECT_TRUE(Near(frames[n].pivot, target->DropPosition()));
        EXPECT_LT(frames[n - 1].top, frames[n - 1].dropPointY - 0.05f);
    }
    EXPECT_GE(frames[tiltEnd - 1].top, frames[tiltEnd - 1].dropPointY - 0.05f);

    // The hand-over: 33 steps at progress k / 32 from the frame the tilt ended, then the last one;
    // the source's top layer follows the rounded share and both bottles keep their totals.
    const float r0 = frames[tiltEnd].angle;
    EXPECT_NEAR(Turn(frames[tiltEnd - 1].angle, r0), 0.0f, 1e-3f);
    for (int k = 0; k <= 32; ++k) {
        SCOPED_TRACE(k);
        const Snapshot& f = frames[static_cast<std::size_t>(tiltEnd + k)];
        const int expected = static_cast<int>(std::nearbyint(50.0 - 30.0 * k / 32.0));
        EXPECT_EQ(f.sourceTop, expected);
        EXPECT_EQ(f.targetTop, 70 + 50 - expected);
        EXPECT_TRUE(f.dropping);
    }
    for (const Snapshot& f : frames) {
        EXPECT_EQ(f.sourceSum, 125);
        EXPECT_EQ(f.targetSum, 125);
    }
    // The bottle turns by the square root of the progress: halfway at a quarter of the pour.
    const float r1 = frames[static_cast<std::size_t>(tiltEnd + 32)].angle;
    EXPECT_NEAR(Turn(r0, frames[static_cast<std::size_t>(tiltEnd + 8)].angle), Turn(r0, r1) / 2, 1e-2f);
    const engine::Quat expectedEnd =
        source->GetRotationToPourToPercent(*source->dropTransforms[1], true, 45.0f / 125);
    EXPECT_NEAR(Turn(r1, expectedEnd.EulerAngles().z), 0.0f, 1e-3f);
    EXPECT_LT(Turn(r0, r1), 0.0f); // further clockwise

    std::vector<float> progress = {0.0f};
    for (int k = 0; k <= 32; ++k)
        progress.push_back(static_cast<float>(k) / 32.0f);
    progress.push_back(1.0f);
    EXPECT_EQ(Stream().progress, progress);
    EXPECT_EQ(Stream().start(), Pivot(*source));
    EXPECT_EQ(Stream().stop(), target->WaterPlaneCenter());

    // The end, in the frame after the last progress step, then the way back.
    const Snapshot& end = frames[static_cast<std::size_t>(tiltEnd + 33)];
    EXPECT_FALSE(end.dropping);
    EXPECT_EQ(end.sourceTop, 20);
    const std::string back = seen.back().substr(seen.back().find('@'));
    const Strings expected = {
        "Stream.SetColor(1,0,0,1)" + at(std::to_string(tiltEnd)),
        "Stream.Play" + at(std::to_string(tiltEnd)),
        "Stream.Hide" + at(std::to_string(tiltEnd)),
        "Stream.Show" + at(std::to_string(tiltEnd)),
        "Stream.Inactive" + at(std::to_string(tiltEnd + 33)),
        "T.OnBuffedDone" + at(std::to_string(tiltEnd + 33)),
        "S.OnStartPutDown" + at(std::to_string(tiltEnd + 33)),
        "S.OnPutDownMoveDone" + back,
    };
    EXPECT_EQ(seen, expected);
    EXPECT_GT(std::stoll(back.substr(1)), start + tiltEnd + 33);

    EXPECT_EQ(source->CurrentColorsData(), Filled(config, {{&blue, 25}, {&red, 20}}));
    EXPECT_EQ(target->CurrentColorsData(), Filled(config, {{&red, 100}}));
    EXPECT_TRUE(target->lidView->ActiveSelf());
    EXPECT_FALSE(target->Receiving());
    EXPECT_EQ(target->WaveAmount(), 0.0f);
    EXPECT_EQ(source->TargetBottleTransferring(), nullptr);
    EXPECT_EQ(source->BottlePosition(), source->DefaultPosition());
    EXPECT_TRUE(Upright(*source));
    EXPECT_EQ(source->SortingOrder(), 0);
    EXPECT_TRUE(source->touchCollider->Enabled());
    EXPECT_FALSE(BottleView::HaveAnyBottlePickingUp());
    EXPECT_FALSE(log.ContainsText("Fast Transfer Done!"));
}

TEST_F(BottleViewPourTest, WhatMovesAndHowFarTheBottleTurnsDependOnTheRoomLeft) {
    struct Case {
        std::string what;
        std::vector<ColorData> targetColors;
        std::vector<ColorData> sourceAfter;
        std::vector<ColorData> targetAfter;
        const decant::ColorObject* sourceTop;
        float fraction; // of the source's capacity left behind: what the final tilt is chosen for
    };
    const std::vector<Case> cases = {
        {"30 of 50 fit: the rest stays on top", Filled(config, {{&red, 70}}),
         Filled(config, {{&blue, 25}, {&red, 20}}), Filled(config, {{&red, 100}}), &red, 45.0f / 125},
        {"all 50 fit: the emptied layer goes", Filled(config, {{&red, 40}}), Filled(config, {{&blue, 25}}),
         Filled(config, {{&red, 90}}), &blue, 25.0f / 125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        source->SetColors(Filled(config, {{&blue, 25}, {&red, 50}}));
        target->SetColors(c.targetColors);
        source->TransferColor(*target);
        ASSERT_TRUE(StepUntil([&] { return !source->Dropping(); }));

        // The put-down has only begun: the bottle still has its final tilt.
        const engine::Quat finalTilt =
            source->GetRotationToPourToPercent(*source->dropTransforms[1], true, c.fraction);
        EXPECT_NEAR(Turn(source->Angle(), finalTilt.EulerAngles().z), 0.0f, 1e-3f);
        EXPECT_EQ(source->CurrentColorsData(), c.sourceAfter);
        EXPECT_EQ(source->LastColorObject(), c.sourceTop);
        EXPECT_EQ(target->CurrentColorsData(), c.targetAfter);
        EXPECT_EQ(target->AddingWeight(), 0);

        ASSERT_TRUE(StepUntil([&] { return !BottleView::HaveAnyBottlePickingUp(); }));
        source->Pickup();
        Step(16);
    }
}

TEST_F(BottleViewPourTest, TheFinalTiltPutsThePourPointAtTheFractionOfTheTurnedOutline) {
    // A plain 1 x 4 box with pour points on its top corners. Turned clockwise by a about its
    // top-right corner, that corner sits at 4 cos a / (sin a + 4 cos a) of the box's height.
    BottleView& box = MakeReadyBottle("Box", {-9, 0, 0}, {{&red, 50}});
    box.boundPoints->points = {{-0.5f, -2}, {0.5f, -2}, {0.5f, 2}, {-0.5f, 2}};
    box.dropTransforms[0]->SetLocalPosition({-0.5f, 2, 0});
    box.dropTransforms[1]->SetLocalPosition({0.5f, 2, 0});
    struct Case {
        bool clockwise;
        float fraction;
        float angle; // as the bottle's own angle, in [0, 360)
    };
    const std::vector<Case> cases = {
        {true, 1.0f, 0},   // level with the top: no tilt
        {true, 0.8f, 315}, // tan a = 1
        {true, 0.5f, 284}, // tan a = 4: 75.96 degrees, 76 is nearer than 75
        {true, 0.0f, 270}, // lying on its side
        {false, 0.8f, 45}, // the left corner, turning the other way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.clockwise << " " << c.fraction);
        const engine::Transform& pivot = *box.dropTransforms[c.clockwise ? 1 : 0];
        const engine::Quat q = box.GetRotationToPourToPercent(pivot, c.clockwise, c.fraction);
        EXPECT_NEAR(Turn(c.angle, q.EulerAngles().z), 0.0f, 1e-3f);
    }

    // The bottle's own turn does not matter: the search works in its local space.
    box.transform().SetRotation(engine::Quat::AngleAxis(33.0f, engine::Vec3::Forward()));
    EXPECT_NEAR(Turn(315, box.GetRotationToPourToPercent(*box.dropTransforms[1], true, 0.8f).EulerAngles().z),
                0.0f, 1e-3f);
    box.boundPoints = nullptr;
    EXPECT_EQ(box.GetRotationToPourToPercent(*box.dropTransforms[1], true, 0.5f).w, 1.0f);
}

TEST_F(BottleViewPourTest, HalfwayThroughMovingTwentyFiveTheUnitsRoundToEven) {
    source->SetColors(Filled(config, {{&blue, 25}, {&red, 25}}));
    target->SetColors(Filled(config, {{&red, 10}}));
    source->TransferColor(*target);

    ASSERT_TRUE(StepUntil([&] {
        EXPECT_EQ(Sum(source->CurrentColorsData()), 125);
        EXPECT_EQ(Sum(target->CurrentColorsData()), 125);
        return !streams.empty() && Stream().progress.back() == 0.5f;
    }));
    EXPECT_EQ(source->LastColorWeight(), 12); // 12.5 rounds to the even 12
    EXPECT_EQ(target->LastColorWeight(), 10 + 13);
    EXPECT_EQ(target->AddingWeight(), 12);
}

TEST_F(BottleViewPourTest, ATargetOfAnotherColourFirstGetsAnEmptyLayerOfThePouredOne) {
    target->SetColors(Filled(config, {{&blue, 30}}));
    source->TransferColor(*target);

    ASSERT_TRUE(StepUntil([&] { return !streams.empty(); }));
    // The first weight step ran with progress 0.
    EXPECT_EQ(Stream().progress, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(target->CurrentColorsData(), Filled(config, {{&blue, 30}, {&red, 0}}));
    EXPECT_EQ(target->ColorCount(), 2);
    ASSERT_TRUE(StepUntil([&] { return !source->Dropping(); }));
    EXPECT_EQ(target->CurrentColorsData(), Filled(config, {{&blue, 30}, {&red, 50}}));
}

TEST_F(BottleViewPourTest, FastFinishMovesEverythingAndLandsInOneStep) {
    struct Case {
        std::string what;
        std::function<bool(std::int64_t framesSinceStart)> when;
    };
    const std::vector<Case> cases = {
        {"during the flight", [](std::int64_t n) { return n == 5; }},
        {"during the tilt", [this](std::int64_t n) { return n == 66 && !Seen("Stream.Play"); }},
        {"during the hand-over",
         [this](std::int64_t /*n*/) { return Seen("Stream.Play") && Stream().progress.size() == 10; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        source->SetColors(Filled(config, {{&blue, 25}, {&red, 50}}));
        target->SetColors(Filled(config, {{&red, 70}}));
        log.Clear();
        TakeEvents();
        for (RecordingStream* stream : streams)
            stream->progress.clear();
        source->TransferColor(*target);
        const std::int64_t start = Frame();
        ASSERT_TRUE(StepUntil([&] { return c.when(Frame() - start); }, 200));
        ASSERT_TRUE(source->Dropping());

        source->TriggerTransferImmediately();
        Step();

        const std::string frame = "@" + std::to_string(Frame());
        Strings seen;
        for (const std::string& e : TakeEvents()) {
            if (e.ends_with(frame) && !e.starts_with("Stream.")) seen.push_back(e);
        }
        EXPECT_EQ(seen, (Strings{"T.OnBuffedDone" + frame, "S.OnPutDownMoveDone" + frame,
                                 "S.OnStartPutDown" + frame}));
        EXPECT_TRUE(
            log.Contains(engine::LogLevel::Info, fmt::format("Fast Transfer Done! {0}", scene.time().time)));
        EXPECT_EQ(source->CurrentColorsData(), Filled(config, {{&blue, 25}, {&red, 20}}));
        EXPECT_EQ(target->CurrentColorsData(), Filled(config, {{&red, 100}}));
        EXPECT_EQ(source->BottlePosition(), source->DefaultPosition());
        EXPECT_TRUE(Upright(*source));
        EXPECT_FALSE(source->Dropping());
        EXPECT_TRUE(source->touchCollider->Enabled());
        EXPECT_FALSE(BottleView::HaveAnyBottlePickingUp());
        // All that was left moved in one step at progress 1.
        EXPECT_EQ(Stream().progress.back(), 1.0f);
        EXPECT_FALSE(Stream().gameObject().ActiveSelf());

        source->Pickup();
        Step(16);
    }
}

TEST_F(BottleViewPourTest, AFastFinishRequestedBeforeThePourIsForgotten) {
    source->TriggerTransferImmediately();
    source->TransferColor(*target);
    Step(5);

    EXPECT_TRUE(source->Dropping());
    EXPECT_EQ(target->LastColorWeight(), 70);
    EXPECT_FALSE(log.ContainsText("Fast Transfer Done!"));
}

TEST_F(BottleViewPourTest, ARefusedPourPutsTheSourceDownAndGivesItsLiftBack) {
    struct Case {
        std::string what;
        std::vector<ColorData> sourceColors;
        std::vector<ColorData> targetColors;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"full target", Filled(config, {{&red, 50}}), Filled(config, {{&red, 99}}),
         "Target Bottle Is Full, Cannot Buff to it!"},
        {"source emptied under its lift", Filled(config, {}), Filled(config, {{&red, 10}}),
         "Source Bottle Has No Color, Cannot Transfer!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        source->SetColors(c.sourceColors);
        target->SetColors(c.targetColors);
        source->PutDown();
        Step(16);
        source->Pickup();
        Step(2); // on its way up
        TakeEvents();

        source->TransferColor(*target);

        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message));
        EXPECT_EQ(TakeEvents(), Strings{"S.OnStartPutDown@" + std::to_string(Frame())});
        EXPECT_FALSE(source->Dropping());
        EXPECT_TRUE(source->touchCollider->Enabled());
        EXPECT_FALSE(target->Receiving());
        ASSERT_TRUE(StepUntil([&] { return Seen("S.OnPutDownMoveDone"); }));
        EXPECT_EQ(source->BottlePosition(), source->DefaultPosition());
        EXPECT_FALSE(BottleView::HaveAnyBottlePickingUp());
        EXPECT_EQ(source->CurrentColorsData(), c.sourceColors);
        EXPECT_EQ(target->CurrentColorsData(), c.targetColors);
        EXPECT_TRUE(streams.empty());
    }
}

TEST_F(BottleViewPourTest, TouchStaysOffUntilThePutDownArrives) {
    source->TransferColor(*target);
    ASSERT_TRUE(StepUntil([&] { return !source->Dropping(); }));

    EXPECT_FALSE(source->touchCollider->Enabled());
    EXPECT_TRUE(BottleView::HaveAnyBottlePickingUp());
    ASSERT_TRUE(StepUntil([&] { return Seen("S.OnPutDownMoveDone"); }));
    EXPECT_TRUE(source->touchCollider->Enabled());
}

TEST_F(BottleViewPourTest, APourPointOnTheCentreLineTiltsCounterClockwise) {
    BottleView& centred = MakeReadyBottle("C", {8.5f, 0, 0}, {{&red, 50}});
    centred.dropTransforms = {centred.dropTransforms[0]};
    centred.dropTransforms[0]->SetLocalPosition({0, 2, 0});
    centred.Pickup();
    Step(16);

    centred.TransferColor(*target);
    Step(32); // half of the approach: 4 units in 64 frames

    EXPECT_NEAR(centred.Angle(), 15.0f, 1e-3f);
}

TEST_F(BottleViewPourTest, TheTiltToTheLipGivesUpAfterHalfATurn) {
    // A pour point far to the side: turning about it swings the glass below it, so the liquid
    // never comes up to it.
    config.startAngle = 0.0f;
    BottleView& odd = MakeReadyBottle("O", {-9, 0, 0}, {{&red, 25}});
    odd.dropTransforms = {odd.dropTransforms[0]};
    odd.dropTransforms[0]->SetLocalPosition({10, 0, 0});
    odd.Pickup();
    Step(16);

    odd.TransferColor(*target);
    float angleAtStream = -1.0f;
    ASSERT_TRUE(StepUntil([&] {
        if (!streams.empty() && angleAtStream < 0.0f) angleAtStream = odd.Angle();
        return !odd.Dropping();
    }));
    // 64 steps of 2.8125 degrees.
    EXPECT_NEAR(angleAtStream, 180.0f, 1e-2f);
    EXPECT_EQ(target->LastColorWeight(), 95);
}

TEST_F(BottleViewPourTest, WithoutAStreamGeneratorThePourStillRuns) {
    Host().waterParticleGenerator = nullptr;
    source->TransferColor(*target);
    ASSERT_TRUE(StepUntil([&] { return Seen("S.OnPutDownMoveDone"); }));

    EXPECT_TRUE(streams.empty());
    EXPECT_EQ(target->CurrentColorsData(), Filled(config, {{&red, 100}}));
}

TEST_F(BottleViewPourTest, TwoPoursIntoOneTargetEachEndWithTheirOwnDone) {
    BottleView& second = MakeReadyBottle("S2", {9, 0, 0}, {{&red, 40}});
    Record(second, "S2");
    second.Pickup();
    Step(16);
    target->SetColors(Filled(config, {{&red, 40}})); // room for 60: 50 from the source, 10 from the second

    source->TransferColor(*target);
    Step(10);
    second.TransferColor(*target);
    EXPECT_EQ(target->AddingWeight(), 60);
    EXPECT_EQ(target->FreeWeightCanBuff(), 0);

    ASSERT_TRUE(StepUntil([&] { return !source->Dropping(); }));
    EXPECT_TRUE(target->Receiving());
    ASSERT_TRUE(StepUntil([&] { return !second.Dropping(); }));
    EXPECT_FALSE(target->Receiving());

    const Strings seen = TakeEvents();
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const std::string& e) { return e.starts_with("T.OnBuffedDone"); }),
              2);
    EXPECT_EQ(target->CurrentColorsData(), Filled(config, {{&red, 100}}));
    EXPECT_EQ(source->CurrentColorsData(), Filled(config, {{&blue, 25}}));
    EXPECT_EQ(second.CurrentColorsData(), Filled(config, {{&red, 30}}));
    EXPECT_EQ(streams.size(), 2u);
}

TEST_F(BottleViewPourTest, DestroyingTheBoardMidPourEndsEverything) {
    engine::GameObject& board = scene.CreateGameObject("Board");
    source->transform().SetParent(&board.transform());
    target->transform().SetParent(&board.transform());
    source->TransferColor(*target);
    ASSERT_TRUE(StepUntil([&] { return target->LastColorWeight() > 70; }));

    scene.Destroy(board);
    Step(100);

    Strings seen = TakeEvents();
    std::erase_if(seen, [](const std::string& e) { return e.starts_with("Stream."); });
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(BottleView::HaveAnyBottlePickingUp());
}

} // namespace
