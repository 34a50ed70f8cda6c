// The decant program end to end: exit codes, help, headless runs and a screenshot of the window.

#include "engine/render/Image.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

Result RunProgram(const std::string& arguments) {
    const std::string command = std::string(DECANT_PROGRAM) + " " + arguments + " 2>&1";
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) result.output += buffer.data();
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(Program, BadArgumentsExitWithTwoAndSayWhy) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--frames", "--frames needs"},
        {"--frames abc", "not \"abc\""},
        {"--what", "unknown argument \"--what\""},
        {"--screenshot x.png", "needs --frames"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(arguments);
        const Result result = RunProgram(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("--help"), std::string::npos) << result.output;
    }
}

TEST(Program, HelpAndVersionExitWithZero) {
    const Result help = RunProgram("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: decant"), std::string::npos);
    const Result version = RunProgram("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("decant ", 0), 0u) << version.output;
}

TEST(Program, HeadlessRunOfSixHundredFramesEndsCleanly) {
    decant::test::TempDir data;
    const Result result = RunProgram("--headless --frames 600 --data-dir " + data.Path().string());
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST(Program, ScreenshotShowsTheDemoScene) {
    decant::test::TempDir data;
    const auto shot = data / "shot.png";
    const Result result =
        RunProgram("--frames 30 --screenshot " + shot.string() + " --data-dir " + data.Path().string());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto image = engine::Image::LoadPng(shot);
    ASSERT_TRUE(image.has_value());
    ASSERT_GT(image->Width(), 0);
    // The scene is not a blank clear: some pixels differ from the corner's background colour.
    const engine::Color32 background = image->GetPixel(0, 0);
    int differing = 0;
    for (int y = 0; y < image->Height(); y += 4) {
        for (int x = 0; x < image->Width(); x += 4) {
            if (!(image->GetPixel(x, y) == background)) ++differing;
        }
    }
    EXPECT_GT(differing, 20);
}

} // namespace
