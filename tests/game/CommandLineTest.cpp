/*
 * Feeds hand-written argument lists to CommandLine::Parse and checks either the options that come
 * back or a telling piece of the refusal's message. The accepting and refusing tables belong
 * together: the values just outside a range are refused in one, and the edges themselves pass in
 * the other. The usage text is checked apart from parsing, against a list of option names kept by
 * hand.
 */
#include "game/CommandLine.h"

#include <gtest/gtest.h>

namespace decant {
namespace {

// The list holds only what follows the program's name: an empty one is accepted, and a stray word
// in first place is refused.
engine::Result<CommandLineOptions> ParseArgs(std::vector<std::string_view> args) {
    return CommandLine::Parse(args);
}

TEST(CommandLine, AcceptsEveryOptionInBothForms) {
    // Mixes values given as the next argument with values after an equals sign. --frames has to be
    // here for --screenshot to be accepted.
    const auto result = ParseArgs({"--headless", "--frames", "600", "--data-dir=/tmp/d", "--seed", "7",
                                   "--screenshot", "out.png", "--assets", "a", "--level=12", "--autoplay"});
    // Must come before the dereference below, as a refused line has no options to read.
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
        // A piece of the message, not the whole, so the wording around it may change freely.
        std::string_view expected;
    };
    // A value that starts with a dash is still taken as the option's value: "--frames", "-3" is
    // refused for its range, not as an unknown argument. The number in 99999999999x1 is too large
    // for a 32-bit int and must be refused, not wrapped into the range. A missing value and an
    // empty one are separate cases: "--frame-rate" asks for a number, while "--frame-rate=" quotes
    // the empty text.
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
        {{"--window"}, "--window needs a size, WIDTHxHEIGHT"},
        {{"--window", "0x960"}, "from 1 to 16384, not \"0x960\""},
        {{"--window", "540x0"}, "not \"540x0\""},
        {{"--window", "-540x960"}, "not \"-540x960\""},
        {{"--window", "16385x960"}, "not \"16385x960\""},
        {{"--window", "540"}, "needs WIDTHxHEIGHT"},
        {{"--window", "540x960x2"}, "not \"540x960x2\""},
        {{"--window", "540X960"}, "not \"540X960\""},
        {{"--window", "x960"}, "not \"x960\""},
        {{"--window=99999999999x1"}, "not \"99999999999x1\""},
        {{"--frame-rate"}, "--frame-rate needs a number of frames a second"},
        {{"--frame-rate", "-1"}, "from 0 (unpaced) to 1000, not \"-1\""},
        {{"--frame-rate", "1001"}, "not \"1001\""},
        {{"--frame-rate", "60.5"}, "not \"60.5\""},
        {{"--frame-rate="}, "not \"\""},
        {{"--stats=yes"}, "--stats takes no value"},
        {{"--log=1"}, "--log takes no value"},
    };
    for (const auto& c : cases) {
        // Names the arguments in a failure, since the cases share the same checks.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto result = ParseArgs(c.args);
        // Ends the test if a bad line is accepted, because there would be no error to read below.
        ASSERT_FALSE(result.Ok());
        EXPECT_NE(result.Error().message.find(c.expected), std::string::npos) << result.Error().message;
    }
}

// The options that measure a run, alone and together, in both forms; the edges of each range pass.
TEST(CommandLine, AcceptsTheMeasuringOptions) {
    struct Case {
        std::vector<std::string_view> args;
        // Empty means the option was not given. For the frame rate this keeps an explicit 0, which
        // is unpaced, apart from no choice at all.
        std::optional<engine::ScreenSize> window;
        std::optional<int> frameRate;
        bool stats;
    };
    // The edges are 1 and 16384 for each side of the window, and 0 and 1000 for the frame rate.
    // The longer line puts the three options after --headless and --frames, to show that they do
    // not disturb one another.
    const std::vector<Case> cases = {
        {{}, std::nullopt, std::nullopt, false},
        {{"--window", "1080x1920"}, engine::ScreenSize{1080, 1920}, std::nullopt, false},
        {{"--window=1x16384"}, engine::ScreenSize{1, 16384}, std::nullopt, false},
        {{"--window", "16384x1"}, engine::ScreenSize{16384, 1}, std::nullopt, false},
        {{"--frame-rate", "0"}, std::nullopt, 0, false},
        {{"--frame-rate=1000"}, std::nullopt, 1000, false},
        {{"--stats"}, std::nullopt, std::nullopt, true},
        {{"--headless", "--frames", "10", "--stats", "--frame-rate", "30", "--window", "540x960"},
         engine::ScreenSize{540, 960},
         30,
         true},
        // The last of a repeated option wins, as with the others.
        {{"--frame-rate", "30", "--frame-rate", "0"}, std::nullopt, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto result = ParseArgs(c.args);
        ASSERT_TRUE(result.Ok()) << result.Error().message;
        EXPECT_EQ(result->window, c.window);
        // Compares the optionals whole: both empty, or both set to the same number. A 0 where
        // nothing is expected would fail.
        EXPECT_EQ(result->frameRate, c.frameRate);
        EXPECT_EQ(result->stats, c.stats);
    }
}

TEST(CommandLine, LogIsAFlagOffUnlessGiven) {
    EXPECT_FALSE(ParseArgs({})->log);
    EXPECT_TRUE(ParseArgs({"--log"})->log);
    // The flag stands between other options: if it took the next argument as its value, --frames
    // would be swallowed and the 2 left over as a stray word.
    EXPECT_TRUE(ParseArgs({"--headless", "--log", "--frames", "2"})->log);
}

TEST(CommandLine, UsageListsEveryOption) {
    const std::string usage = CommandLine::Usage("decant");
    // A new option has to be added here by hand, or its absence from the usage text goes
    // unnoticed. The search is for the bare name anywhere in the text, so order and layout are
    // free.
    for (const char* option :
         {"--help", "--version", "--data-dir", "--assets", "--headless", "--frames", "--screenshot", "--seed",
          "--level", "--autoplay", "--window", "--frame-rate", "--stats", "--log"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

} // namespace
} // namespace decant
