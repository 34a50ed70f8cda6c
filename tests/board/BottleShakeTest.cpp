// The refused pour's shake: a short dying sideways offset of the source laid over its put-down,
// which ends with the bottle exactly where an unshaken one rests; and nothing shakes for a tap that
// is no refusal, a tap beside every bottle included.

#include "board/BottleShake.h"

#include "BoardScene.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using boardtest::BoardScene;
using boardtest::FreshBoard;
using decant::BottleShake;
using Strings = std::vector<std::string>;

class BottleShakeTest : public BoardScene {
protected:
    // Red, blue, empty: 0 onto 1 is refused (another colour), 0 onto 2 is a pour.
    void StartWithShakes(BoardScene& on) {
        on.Start({{{&red, 25}}, {{&blue, 25}}, {}});
        for (decant::BottleView* bottle : on.bottles)
            bottle->gameObject().AddComponent<BottleShake>();
        on.Step();
    }
    static BottleShake& ShakeOf(BoardScene& on, int index) {
        return *on.Bottle(index).gameObject().GetComponent<BottleShake>();
    }
};

TEST_F(BottleShakeTest, TheOffsetDiesAwayAndIsNothingOutsideTheShake) {
    float largest = 0.0f;
    for (float t = 0.0f; t <= BottleShake::kDuration; t += BottleShake::kDuration / 64.0f)
        largest = std::max(largest, std::abs(BottleShake::OffsetAt(t)));
    EXPECT_GT(largest, BottleShake::kAmplitude / 2.0f);
    EXPECT_LE(largest, BottleShake::kAmplitude);
    for (const float t : {-1.0f, 0.0f, BottleShake::kDuration, 2.0f * BottleShake::kDuration})
        EXPECT_EQ(BottleShake::OffsetAt(t), 0.0f) << t;
    EXPECT_LT(std::abs(BottleShake::OffsetAt(0.9f * BottleShake::kDuration)), largest / 4.0f) << "dying away";
}

// Beside a board without shakes, the same taps: the source is off to the side only while it shakes
// and, from then on, exactly where the unshaken one is. (Each board runs on its own: the routines of
// two scenes stepped in turn would wait on each other's clock.)
TEST_F(BottleShakeTest, ARefusedPourShakesTheSourceAndItComesToRestExactly) {
    constexpr int kFrames = 60;
    const auto refuse = [](BoardScene& b) {
        b.Tap(0);
        b.Step(17);
        b.TakeEvents();
        b.Tap(1);
    };
    std::vector<engine::Vec3> still;
    {
        FreshBoard plain;
        plain.Start({{{&red, 25}}, {{&blue, 25}}, {}});
        plain.Step();
        refuse(plain);
        for (int frame = 0; frame < kFrames; ++frame) {
            plain.Step();
            still.push_back(plain.Bottle(0).transform().LocalPosition());
        }
    }

    StartWithShakes(*this);
    refuse(*this);
    EXPECT_TRUE(ShakeOf(*this, 0).IsShaking());
    EXPECT_FALSE(ShakeOf(*this, 1).IsShaking()) << "only the source";
    EXPECT_EQ(TakeNames(), (Strings{"NotSameColor", "Unpick(B1)", "Cancel"}));
    int shakenFrames = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        Step();
        const engine::Vec3 shaken = Bottle(0).transform().LocalPosition();
        EXPECT_EQ(shaken.y, still[frame].y) << "the put-down runs as it would, frame " << frame;
        if (shaken.x == still[frame].x) continue;
        ++shakenFrames;
        EXPECT_LE(std::abs(shaken.x - still[frame].x), BottleShake::kAmplitude);
    }
    EXPECT_GE(shakenFrames, 5) << "a few frames, visibly";
    EXPECT_FALSE(ShakeOf(*this, 0).IsShaking());
    EXPECT_EQ(Bottle(0).transform().LocalPosition(), still.back());
    EXPECT_EQ(Bottle(0).transform().LocalPosition(), (engine::Vec3{0.0f, 0.0f, 0.0f})) << "at rest";
}

TEST_F(BottleShakeTest, NoTapButARefusalShakesAnything) {
    struct Case {
        std::string what;
        std::vector<int> taps; // bottle indices; -1 is a click beside every bottle
    };
    const std::vector<Case> cases = {
        {"a tap beside the bottles, one lifted", {0, -1}},
        {"a tap beside the bottles, none lifted", {-1}},
        {"the lifted bottle again", {0, 0}},
        {"a pour that is allowed", {0, 2}},
        {"lifting", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshBoard fresh;
        StartWithShakes(fresh);
        fresh.UsePointer();
        for (const int tap : c.taps) {
            if (tap >= 0) {
                fresh.Click(tap);
            } else {
                // Below the row, inside the view: no bottle's touch rectangle is there.
                const engine::Vec3 at = fresh.camera->WorldToScreenPoint({3.0f, -8.0f, 0.0f});
                fresh.input.Enqueue(engine::InputEvent::PointerDown({at.x, at.y}));
                fresh.input.Enqueue(engine::InputEvent::PointerUp({at.x, at.y}));
            }
            fresh.Step(17);
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(ShakeOf(fresh, i).IsShaking()) << i;
        const Strings names = fresh.TakeNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), "Cancel"), 0);
    }
}

} // namespace
