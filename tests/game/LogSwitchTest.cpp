// Whether a run logs: a debug build does, a release run only once the hold gesture has unlocked it
// (the stored "NeedEnableLog" is 1), and --log does for one run, held on over the settings the game
// makes after it.

#include "game/LogSwitch.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using decant::LogSwitch;

class LogSwitchTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::ResetForTesting(); }
    void TearDown() override {
        engine::Log::SetHeldOn(false);
        engine::Log::SetEnabled(true);
        engine::Application::ResetForTesting();
    }
};

TEST_F(LogSwitchTest, DebugOrUnlockedOrTheCommandLineTurnsItOn) {
    struct Case {
        bool debugBuild;
        int stored; // "NeedEnableLog"; -1: never stored
        bool commandLine;
        bool on;
    };
    const std::vector<Case> cases = {
        {true, -1, false, true},  {true, 1, false, true},    {true, -1, true, true},
        {true, 1, true, true},    {false, -1, false, false}, {false, 0, false, false},
        {false, 2, false, false}, {false, 1, false, true},   {false, -1, true, true},
        {false, 0, true, true},   {false, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "debug " << c.debugBuild << ", stored " << c.stored << ", --log " << c.commandLine);
        engine::Application::ResetForTesting();
        engine::Application& app = engine::Application::Current();
        app.SetDebugBuild(c.debugBuild);
        if (c.stored >= 0) app.Preferences().SetInt(LogSwitch::kUnlockedKey, c.stored);
        engine::Log::SetEnabled(true); // as a process starts
        const LogSwitch decided = LogSwitch::Read(app, c.commandLine);
        EXPECT_EQ(decided.On(), c.on);
        decided.Apply();
        EXPECT_EQ(engine::Log::Enabled(), c.on);
        // A start-up setting that turns logging off later wins over everything but --log.
        engine::Log::SetEnabled(false);
        EXPECT_EQ(engine::Log::Enabled(), c.commandLine);
        engine::Log::SetHeldOn(false);
    }
}

TEST_F(LogSwitchTest, TheAuthoredStartupSettingTurnsItOnInARelease) {
    engine::Application& app = engine::Application::Current();
    app.SetDebugBuild(false);
    EXPECT_FALSE(LogSwitch::Read(app, false, false).On());
    EXPECT_TRUE(LogSwitch::Read(app, false, true).On());
}

} // namespace
