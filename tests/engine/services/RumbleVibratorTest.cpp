// Vibration on a rumble motor: patterns played as timed steps through a fake motor, the patterns
// that are refused, a repeating pattern stopped by cancel, pause and quit, and one-shots.

#include "engine/services/RumbleVibrator.h"

#include "engine/core/Scene.h"
#include "engine/services/FrameServices.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::RumbleVibrator;

// Buzzes 50 ms every 100 ms, from the start, when repeated from 0.
const std::vector<std::int64_t> kLoop = {0, 50, 50};

// One call to the motor: when (ms on the vibrator's clock) and for how long (0 stops it).
struct Buzz {
    double atMs;
    std::uint32_t ms;
    // Compares the times exactly. That holds because the clock is stepped in whole milliseconds,
    // which a double adds up without rounding.
    bool operator==(const Buzz&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Buzz. It makes a failed comparison print times instead of raw bytes.
void PrintTo(const Buzz& buzz, std::ostream* os) {
    *os << "{" << buzz.atMs << " ms: " << buzz.ms << "}";
}

// Records each call with its time, even when present is false. An empty list therefore proves that
// the vibrator did not call the motor at all, not merely that the motor refused.
class FakeRumble : public engine::IRumbleSink {
public:
    bool HasRumble() const override { return present; }
    bool Rumble(std::uint32_t milliseconds) override {
        calls.push_back({*nowMs, milliseconds});
        return present;
    }

    bool present = true;
    // Has to point at the test's clock before the first Rumble, which reads through it without a
    // check.
    const double* nowMs = nullptr;
    std::vector<Buzz> calls;
};

class RumbleVibratorTest : public ::testing::Test {
protected:
    RumbleVibratorTest() { motor.nowMs = &nowMs; }

    // Steps the clock in frames of `frameMs` until `untilMs`.
    void Run(double frameMs, double untilMs) {
        // Runs whole frames only and never goes past untilMs; the small tolerance keeps rounding
        // from dropping the last one. From 0 to 250 in frames of 10 makes 25 steps.
        while (nowMs + frameMs <= untilMs + 1e-9) {
            // The clock moves before Advance, so a buzz started in this frame is stamped with the
            // frame's end.
            nowMs += frameMs;
            vibrator.Advance(frameMs);
        }
    }

    double nowMs = 0.0;
    FakeRumble motor;
    // Built from motor, so it must stay declared after it.
    RumbleVibrator vibrator{motor};
};

TEST_F(RumbleVibratorTest, PatternsPlayAsTimedSteps) {
    struct Case {
        std::string what;
        std::vector<std::int64_t> pattern;
        int repeat;
        double frameMs;
        double runMs;
        std::vector<Buzz> expected; // after the Rumble(0) that clears what played before
        bool playingAtTheEnd;
    };
    // Even steps wait and odd steps buzz. Repeating {100, 50, 50, 30} from step 2 buzzes at 100
    // and 200, ends at 230, waits 50 and buzzes again at 280; the next would be at 360, past the
    // run. With late frames of 30 ms, the buzz due from 50 to 150 starts at 60 and gets the 90 ms
    // left. The next is due from 170 to 270, starts at 180 and again gets 90.
    const std::vector<Case> cases = {
        {"one buzz at once", {0, 100}, -1, 10, 300, {{0, 100}}, false},
        {"wait, buzz, wait, buzz", {50, 100, 50, 200}, -1, 10, 500, {{50, 100}, {200, 200}}, false},
        {"ends after its last wait", {0, 100, 300}, -1, 10, 390, {{0, 100}}, true},
        {"repeats from the start", {0, 100, 100}, 0, 10, 450, {{0, 100}, {200, 100}, {400, 100}}, true},
        {"repeats from step 2", {100, 50, 50, 30}, 2, 10, 320, {{100, 50}, {200, 30}, {280, 30}}, true},
        // A frame that comes late starts the buzz late, and it still ends on time.
        {"late frames", {50, 100, 20, 100}, -1, 30, 400, {{60, 90}, {180, 90}}, false},
        {"zero-length steps are passed over", {0, 0, 0, 80}, -1, 10, 200, {{0, 80}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row has its own motor and vibrator but shares the clock, which is rewound so that
        // the expected times count from 0.
        nowMs = 0.0;
        FakeRumble fresh;
        fresh.nowMs = &nowMs;
        RumbleVibrator played(fresh);
        // Vibrate itself plays a buzz that is due at once, before any Advance; that is why a first
        // step of 0 gives a buzz at 0 ms.
        ASSERT_TRUE(played.Vibrate(c.pattern, c.repeat).Ok());
        // The same stepping as Run, which drives the fixture's vibrator and not this one.
        while (nowMs + c.frameMs <= c.runMs + 1e-9) {
            nowMs += c.frameMs;
            played.Advance(c.frameMs);
        }
        // Guards the begin() + 1 below, which needs at least one call.
        ASSERT_FALSE(fresh.calls.empty());
        EXPECT_EQ(fresh.calls.front(), (Buzz{0, 0})) << "a new pattern first stops the old one";
        const std::vector<Buzz> buzzes(fresh.calls.begin() + 1, fresh.calls.end());
        EXPECT_EQ(buzzes, c.expected);
        EXPECT_EQ(played.IsPlayingPattern(), c.playingAtTheEnd);
    }
}

TEST_F(RumbleVibratorTest, BadPatternsAreRefusedAndPlayNothing) {
    struct Case {
        std::vector<std::int64_t> pattern;
        int repeat;
        std::string error;
    };
    // Steps are counted from 0, and repeat may be -1 for no repeat or the index of a step. In the
    // last row index 2 is in range, but that step lasts 0 ms, so the loop would turn without time
    // passing. Five thousand million milliseconds do not fit the 32 bits that Rumble takes.
    const std::vector<Case> cases = {
        {{}, -1, "the vibration pattern is empty"},
        {{0, -5, 10}, -1, "step 1 of the vibration pattern is negative (-5 ms)"},
        {{0, 5'000'000'000}, -1, "step 1 of the vibration pattern is too long (5000000000 ms)"},
        {{0, 100}, -2, "repeat -2 is outside -1 to 1 for a pattern of 2 steps"},
        {{0, 100}, 2, "repeat 2 is outside -1 to 1 for a pattern of 2 steps"},
        {{0, 100, 0}, 2, "the steps repeated from 2 last no time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const engine::Result<void> result = vibrator.Vibrate(c.pattern, c.repeat);
        ASSERT_FALSE(result.Ok());
        EXPECT_EQ(result.Error().message, c.error);
        // Lets time pass to show that nothing starts later. Not even a stop reaches the motor, so
        // a pattern has to be checked before the old one is cleared.
        Run(10, nowMs + 200);
        EXPECT_TRUE(motor.calls.empty());
        EXPECT_FALSE(vibrator.IsPlayingPattern());
    }
}

TEST_F(RumbleVibratorTest, ARepeatingPatternStopsOnCancelPauseAndQuit) {
    struct Case {
        std::string what;
        void (*stop)(RumbleVibrator&);
    };
    const std::vector<Case> cases = {
        {"cancel", [](RumbleVibrator& v) { v.Cancel(); }},
        {"pause", [](RumbleVibrator& v) { v.OnPause(true); }},
        {"quit", [](RumbleVibrator& v) { v.OnQuit(); }},
        {"a one-shot", [](RumbleVibrator& v) { ASSERT_TRUE(v.Vibrate(30).Ok()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one motor and one vibrator, and the clock runs on between them. Starting
        // the loop again after the pause and quit rows also shows that neither leaves the vibrator
        // unable to play.
        motor.calls.clear();
        ASSERT_TRUE(vibrator.Vibrate(kLoop, 0).Ok());
        Run(10, nowMs + 250);
        ASSERT_TRUE(vibrator.IsPlayingPattern());
        c.stop(vibrator);
        EXPECT_FALSE(vibrator.IsPlayingPattern());
        const std::size_t callsAtStop = motor.calls.size();
        // Cancel, pause and quit end with a stop, the one-shot with its own 30 ms, each stamped
        // with the present time.
        EXPECT_TRUE(motor.calls.back() == (Buzz{nowMs, 0}) || motor.calls.back() == (Buzz{nowMs, 30}))
            << "the motor is stopped (or given the one-shot) at once";
        // Covers five rounds of the 100 ms loop, so a pattern that was still alive would add
        // calls.
        Run(10, nowMs + 500);
        EXPECT_EQ(motor.calls.size(), callsAtStop) << "nothing more is played";
    }
    // Coming back from the background starts nothing again.
    vibrator.OnPause(false);
    Run(10, nowMs + 200);
    EXPECT_FALSE(vibrator.IsPlayingPattern());
}

TEST_F(RumbleVibratorTest, OneShotsAndTheDefaultBuzz) {
    ASSERT_TRUE(vibrator.Vibrate(std::int64_t{120}).Ok());
    vibrator.Vibrate();
    // The clock has not moved, so both are at 0 ms. No stop comes between them: the second
    // one-shot goes straight to the motor.
    EXPECT_EQ(motor.calls, (std::vector<Buzz>{{0, 120}, {0, RumbleVibrator::kDefaultMilliseconds}}));

    // Zero is refused as well, since a length of 0 is what stops the motor.
    for (const std::int64_t bad : {std::int64_t{0}, std::int64_t{-3}, std::int64_t{5'000'000'000}}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(vibrator.Vibrate(bad).Ok());
    }
    EXPECT_EQ(motor.calls.size(), 2u);
}

TEST_F(RumbleVibratorTest, WithoutAMotorThereIsNoVibratorAndEveryVibrationIsRefused) {
    motor.present = false;
    EXPECT_FALSE(vibrator.HasVibrator());
    const engine::Result<void> once = vibrator.Vibrate(std::int64_t{100});
    ASSERT_FALSE(once.Ok());
    EXPECT_EQ(once.Error().message, "no game controller with rumble is connected");
    EXPECT_FALSE(vibrator.Vibrate(kLoop, -1).Ok());
    vibrator.Vibrate();
    vibrator.Cancel();
    // Neither the refused calls nor Cancel reached the motor, although the fake would have
    // recorded them.
    EXPECT_TRUE(motor.calls.empty());
}

// In a scene, the driver steps the pattern each frame and stops it when the game goes to the
// background and when the driver goes.
TEST_F(RumbleVibratorTest, TheFrameDriverStepsAndStopsIt) {
    engine::Scene scene;
    engine::GameObject& object = scene.CreateGameObject(engine::FrameServices::kObjectName);
    auto& services = object.AddComponent<engine::FrameServices>();
    services.Add(vibrator);
    ASSERT_TRUE(vibrator.Vibrate(kLoop, 0).Ok());
    const auto frame = [&] {
        scene.Step(1.0f / 50.0f); // 20 ms
        // Here the clock moves after the step, unlike in Run, so the recorded times are not
        // compared, only the number of calls.
        nowMs += 20.0;
    };
    frame(); // Start; the first Update runs the frame after
    for (int i = 0; i < 10; ++i)
        frame();
    // Vibrate alone makes two calls, the stop and the first buzz. A third can only come from the
    // driver advancing the pattern during these 200 ms.
    EXPECT_GE(motor.calls.size(), 3u) << "buzzes every 100 ms";

    scene.SetApplicationPaused(true);
    EXPECT_FALSE(vibrator.IsPlayingPattern());
    scene.SetApplicationPaused(false);

    // The pause ended the first pattern, so a new one is started for the driver's removal to stop.
    ASSERT_TRUE(vibrator.Vibrate(kLoop, 0).Ok());
    scene.Destroy(object);
    frame();
    // The vibrator belongs to the fixture and outlives both the object and the scene, so it can
    // still be asked.
    EXPECT_FALSE(vibrator.IsPlayingPattern());
}

} // namespace
