#include "game/CommandLine.h"

#include <gtest/gtest.h>

namespace decant {
namespace {

engine::Result<CommandLineOptions> ParseArgs(std::vector<std::string_view> args) {
    return CommandLine::Parse(args);
}

TEST(CommandLine, AcceptsEveryOptionInBothForms) {
    const auto result = ParseArgs({"--headless", "--frames", "600", "--data-dir=/tmp/d", "--seed", "7",
                                   "--screenshot", "out.png", "--assets", "a", "--level=12", "--autoplay"});
    ASSERT_TRUE(result.Ok()) << result.Error().message;
    const CommandLineOptions& o = *result;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 600);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_EQ(o.level, 12);
    EXPECT_TRUE(o.autoplay);
    EXPECT_FALSE(o.help);
}

TEST(CommandLine, RefusesBadArgumentsWithAMessage) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view expected;
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown argument \"--bogus\""},
        {{"--frames"}, "--frames needs a number of frames"},
        {{"--frames", "0"}, "at least 1"},
        {{"--frames", "-3"}, "at least 1"},
        {{"--frames", "12x"}, "not \"12x\""},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--data-dir="}, "non-empty"},
        {{"--headless=yes"}, "takes no value"},
        {{"--screenshot", "a.png"}, "needs --frames"},
        {{"stray"}, "unknown argument \"stray\""},
        {{"--level", "0"}, "--level needs a whole number of at least 1"},
        {{"--autoplay=1"}, "takes no value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto result = ParseArgs(c.args);
        ASSERT_FALSE(result.Ok());
        EXPECT_NE(result.Error().message.find(c.expected), std::string::npos) << result.Error().message;
    }
}

TEST(CommandLine, UsageListsEveryOption) {
    const std::string usage = CommandLine::Usage("decant");
    for (const char* option : {"--help", "--version", "--data-dir", "--assets", "--headless", "--frames",
                               "--screenshot", "--seed", "--level", "--autoplay"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

} // namespace
} // namespace decant
