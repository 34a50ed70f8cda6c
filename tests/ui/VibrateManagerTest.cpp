// The vibration asset: the saved switch, the fixed lengths, and the logged fallback to the default
// buzz when the desktop has no controller to rumble or the motor refuses a pattern.

#include "ui/VibrateManager.h"

#include "data/MemoryDataStorage.h"
#include "data/SavedDataBoolObject.h"
#include "engine/core/Log.h"
#include "engine/services/IRumbleSink.h"
#include "engine/services/RumbleVibrator.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::VibrateManager;
using Strings = std::vector<std::string>;

// Records each call as a line of text in the order it arrives and reports success, so a test can
// compare the whole sequence at once. The three Vibrate overloads leave different words, which
// shows which of them the manager chose.
class FakeVibrator : public engine::IVibrator {
public:
    bool HasVibrator() const override { return motor; }
    void Vibrate() override { calls.push_back("default"); }
    engine::Result<void> Vibrate(std::int64_t milliseconds) override {
        calls.push_back("once " + std::to_string(milliseconds));
        return {};
    }
    // Keeps the number of steps and the repeat index, not the steps themselves: four steps
    // repeated from 1 become "pattern 4 1".
    engine::Result<void> Vibrate(std::span<const std::int64_t> pattern, int repeat) override {
        calls.push_back("pattern " + std::to_string(pattern.size()) + " " + std::to_string(repeat));
        return {};
    }
    void Cancel() override { calls.push_back("cancel"); }

    // The answer given by HasVibrator. Setting it to false plays the part of a desktop without a
    // controller, while the calls are still recorded.
    bool motor = true;
    Strings calls;
};

class VibrateManagerTest : public ::testing::Test {
protected:
    // The switch is saved in memory under its key, so each test starts with a fresh storage and no
    // file is involved.
    VibrateManagerTest() {
        vibrateOn.SetName("VibrateOn");
        vibrateOn.dataKey = "VibrateOn";
        vibrateOn.sourceData = decant::InterfaceObject<decant::IDataStorage>(&storage);
        manager.vibrateOn = &vibrateOn;
        manager.vibrator = &vibrator;
    }

    // The storage, the switch and the vibrator come before the manager that points at them, so
    // they are destroyed after it.
    decant::test::MemoryDataStorage storage;
    decant::SavedDataBoolObject vibrateOn;
    FakeVibrator vibrator;
    VibrateManager manager{"VibrateManager"};
    engine::CapturingLogSink log;
};

// The saved switch is asked for timed buzzes and for patterns. The default buzz and Cancel go
// through in either state, so a vibration can still be stopped after the player has turned the
// switch off.
TEST_F(VibrateManagerTest, TheSwitchGatesEverythingButTheDefaultBuzz) {
    const std::vector<std::int64_t> pattern = {0, 100, 50, 100};
    struct Case {
        std::string what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and are
        // handed the manager and the pattern as arguments.
        void (*run)(VibrateManager&, const std::vector<std::int64_t>&);
        Strings whenOff, whenOn;
    };
    const std::vector<Case> cases = {
        {"VibrateLevel100", [](VibrateManager& m, const auto&) { m.VibrateLevel100(); }, {}, {"once 100"}},
        {"a pattern", [](VibrateManager& m, const auto& p) { m.Vibrate(p, 1); }, {}, {"pattern 4 1"}},
        {"the default", [](VibrateManager& m, const auto&) { m.Vibrate(); }, {"default"}, {"default"}},
        {"cancel", [](VibrateManager& m, const auto&) { m.Cancel(); }, {"cancel"}, {"cancel"}},
    };
    for (const bool on : {false, true}) {
        vibrateOn.SetValue(on);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what + (on ? " (on)" : " (off)"));
            // The vibrator is shared by all rows, so the calls of the row before have to go first.
            vibrator.calls.clear();
            c.run(manager, pattern);
            EXPECT_EQ(vibrator.calls, on ? c.whenOn : c.whenOff);
        }
    }
    // A call held back by the switch is not a failure: it must stay silent in the log.
    EXPECT_FALSE(log.ContainsText("Vibration failed"));
}

// Each method leads to a single timed call with the length in its name, and none adds a default
// buzz.
TEST_F(VibrateManagerTest, TheFixedLengths) {
    vibrateOn.SetValue(true);
    manager.VibrateLevel50();
    manager.VibrateLevel100();
    manager.VibrateLevel150();
    manager.VibrateLevel200();
    manager.VibrateLevel300();
    manager.VibrateLevel500();
    EXPECT_EQ(vibrator.calls,
              (Strings{"once 50", "once 100", "once 150", "once 200", "once 300", "once 500"}));
}

// Without a switch object nothing says that the player wants vibration, so a timed buzz does not
// reach the vibrator.
TEST_F(VibrateManagerTest, AMissingSwitchCountsAsOff) {
    manager.vibrateOn = nullptr;
    manager.VibrateLevel200();
    EXPECT_TRUE(vibrator.calls.empty());
}

// No controller on the desktop stands for "not a phone": the failure is logged and replaced.
TEST_F(VibrateManagerTest, WithoutAMotorTheFailureIsLoggedAndTheDefaultBuzzPlays) {
    // The switch has to be on, or the calls would end there and the missing motor would never be
    // noticed.
    vibrateOn.SetValue(true);
    struct Case {
        std::string what;
        bool hasVibrator;
        bool motor;
        std::string error;
        Strings calls;
    };
    // The two rows differ in what is left to fall back on. A vibrator without a motor is still
    // asked for its default buzz; with no vibrator there is nothing to ask, and the logged error
    // is all that happens.
    const std::vector<Case> cases = {
        {"no controller",
         true,
         false,
         "Vibration failed: no game controller with rumble is connected",
         {"default"}},
        {"no vibrator at all", false, false, "Vibration failed: there is no vibrator", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        vibrator.calls.clear();
        vibrator.motor = c.motor;
        manager.vibrator = c.hasVibrator ? &vibrator : nullptr;
        manager.VibrateLevel300();
        // The second of two calls: a timed buzz and a pattern must fail in the same way. That
        // makes two log lines, and for the first row the calls "default" and "default".
        manager.Vibrate(std::vector<std::int64_t>{0, 10}, -1);
        const std::vector<engine::LogLine> lines = log.Lines();
        ASSERT_EQ(lines.size(), 2u);
        for (const engine::LogLine& line : lines) {
            EXPECT_EQ(line.level, engine::LogLevel::Error);
            EXPECT_EQ(line.message, c.error);
        }
        // The row lists the fallback of one call, so it is doubled to match the two calls made.
        Strings twice = c.calls;
        twice.insert(twice.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(vibrator.calls, twice);
        manager.Cancel(); // harmless without a vibrator
    }
}

// Through the desktop vibrator: a pattern the motor refuses falls back to its default buzz.
TEST_F(VibrateManagerTest, ARefusedPatternFallsBackToTheDefaultBuzz) {
    // Accepts every buzz and notes its length, so a refusal in this test comes from the vibrator's
    // check of the pattern and not from the motor.
    struct Motor : engine::IRumbleSink {
        bool HasRumble() const override { return true; }
        bool Rumble(std::uint32_t milliseconds) override {
            buzzes.push_back(milliseconds);
            return true;
        }
        std::vector<std::uint32_t> buzzes;
    } motor;
    engine::RumbleVibrator rumble(motor);
    manager.vibrator = &rumble;
    vibrateOn.SetValue(true);

    struct Case {
        std::vector<std::int64_t> pattern;
        int repeat;
        std::string error;
    };
    // Steps are counted from 0, so in {0, -1} the negative one is step 1. A repeat must be -1 or
    // the index of a step, which for two steps leaves -1 to 1 and rules out 5.
    const std::vector<Case> cases = {
        {{}, -1, "Vibration failed: the vibration pattern is empty"},
        {{0, -1}, -1, "Vibration failed: step 1 of the vibration pattern is negative (-1 ms)"},
        {{0, 100}, 5, "Vibration failed: repeat 5 is outside -1 to 1 for a pattern of 2 steps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        log.Clear();
        motor.buzzes.clear();
        manager.Vibrate(c.pattern, c.repeat);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
        // Exactly one buzz of the default length: a refused pattern is checked before it starts,
        // so no part of it reaches the motor, not even the valid 100 ms step of the last row.
        EXPECT_EQ(motor.buzzes, std::vector<std::uint32_t>{engine::RumbleVibrator::kDefaultMilliseconds});
        // The refusal must not leave a pattern marked as running beside the fallback buzz.
        EXPECT_FALSE(rumble.IsPlayingPattern());
    }
}

} // namespace
