/*
 * Checks the formatting, the contexts and the on/off switch of the log by reading back what
 * capturing sinks received. The switch and the hold are shared by everything that logs, so a test
 * that left them changed would affect the next one. The tests that turn logging off therefore
 * leave it on again at their end.
 */
#include "engine/core/Log.h"

#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Log, PlaceholdersAreFormattedByPosition) {
    engine::CapturingLogSink sink;
    engine::Log::Info("Ads", "Level {0} of {1}", 3, "ten");
    engine::Log::Warning("Ads", "{1} before {0}, {0} again", "b", 2);
    // 0.125 is exact in binary and lies halfway between two results; the tie goes to the even
    // digit, giving 0.12 and not 0.13.
    engine::Log::Error("Ads", "{0:.2f}", 0.125);
    const auto lines = sink.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_EQ(lines[0].message, "Level 3 of ten");
    EXPECT_EQ(lines[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(lines[1].message, "2 before b, b again");
    EXPECT_EQ(lines[2].level, engine::LogLevel::Error);
    EXPECT_EQ(lines[2].message, "0.12");
    EXPECT_EQ(lines[0].context, "Ads");
}

TEST(Log, ContextOfAnObjectIsItsName) {
    engine::CapturingLogSink sink;
    engine::Scene scene;
    engine::Log::Info(scene.CreateGameObject("Bottle 2"), "hello");
    // The cast gives the null an object pointer type, so that it is taken as a context object.
    engine::Log::Info(static_cast<const engine::Object*>(nullptr), "hello");
    const auto lines = sink.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].context, "Bottle 2");
    EXPECT_EQ(lines[1].context, "null");
}

TEST(Log, WriteTakesTheTextAsItIs) {
    engine::CapturingLogSink sink;
    // The lone brace would be an error in a format string, so this passes only if the text is not
    // formatted.
    engine::Log::Write(engine::LogLevel::Info, "Remote", "value {0} {");
    EXPECT_TRUE(sink.Contains(engine::LogLevel::Info, "value {0} {"));
}

TEST(Log, NothingIsWrittenWhileTheSwitchIsOff) {
    engine::CapturingLogSink sink;
    engine::Log::SetEnabled(false);
    EXPECT_FALSE(engine::Log::Enabled());
    engine::Log::Info("A", "info {0}", 1);
    engine::Log::Warning("A", "warning");
    engine::Log::Error("A", "error");
    engine::Log::Write(engine::LogLevel::Error, "A", "raw");
    EXPECT_TRUE(sink.Lines().empty());
    engine::Log::SetEnabled(true);
    engine::Log::Info("A", "back");
    EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"back"}));
}

TEST(Log, AHoldKeepsLoggingOnWhateverTheSwitchSaysUntilReleased) {
    engine::Log::SetEnabled(false);
    engine::Log::SetHeldOn(true);
    {
        engine::CapturingLogSink sink;
        // The sink has just turned the switch on, so it has to go off again for the hold alone to
        // let the line through.
        engine::Log::SetEnabled(false); // a start-up setting that turns it off
        engine::Log::Info("A", "held");
        EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"held"}));
        // Switch reports the setting alone, whereas Enabled also counts the hold.
        EXPECT_FALSE(engine::Log::Switch());
    }
    // The sink gives back the switch as it found it, not the hold.
    engine::Log::SetHeldOn(false);
    EXPECT_FALSE(engine::Log::Enabled());
    engine::Log::SetEnabled(true);
    EXPECT_TRUE(engine::Log::Enabled());
}

TEST(Log, CapturingSinkRestoresTheSwitchAndStopsCapturingWhenGone) {
    engine::Log::SetEnabled(false);
    {
        engine::CapturingLogSink sink; // turns logging on while it lives
        EXPECT_TRUE(engine::Log::Enabled());
    }
    EXPECT_FALSE(engine::Log::Enabled());
    engine::Log::SetEnabled(true);
    engine::CapturingLogSink outer;
    {
        engine::CapturingLogSink inner;
        // A second sink does not replace the first: both receive this line while both live.
        engine::Log::Info("A", "both");
        EXPECT_EQ(inner.Messages().size(), 1u);
    }
    engine::Log::Info("A", "outer only");
    EXPECT_EQ(outer.Messages(), (std::vector<std::string>{"both", "outer only"}));
}

} // namespace
