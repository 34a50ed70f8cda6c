// The decant program end to end: exit codes, help, headless runs and a screenshot of the window.

#include "data/nrbf/SaveCodec.h"
#include "engine/image/Image.h"
#include "game/GameConfig.h"
#include "game/GameData.h"
#include "support/ProgramRun.h"
#include "support/RunningProgram.h"
#include "support/TempDir.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

struct Result {
    int exitCode = -1;
    std::string output; // stdout, then stderr
};

// The program with these arguments, run to its end.
Result RunProgram(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), DECANT_PROGRAM);
    const decant::test::ProgramResult run = decant::test::RunProgram(arguments);
    return {run.exitCode, run.out + run.err};
}

TEST(Program, BadArgumentsExitWithTwoAndSayWhy) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--frames"}, "--frames needs"},
        {{"--frames", "abc"}, "not \"abc\""},
        {{"--what"}, "unknown argument \"--what\""},
        {{"--screenshot", "x.png"}, "needs --frames"},
        {{"--window", "0x960"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "540by960"}, "not \"540by960\""},
        {{"--frame-rate", "-1"}, "--frame-rate needs a whole number from 0"},
        {{"--screens", "out", "--frames", "3"}, "--screens runs the game itself"},
        {{"--screens"}, "--screens needs"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const Result result = RunProgram(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("--help"), std::string::npos) << result.output;
    }
}

TEST(Program, HelpAndVersionExitWithZero) {
    const Result help = RunProgram({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: decant"), std::string::npos);
    const Result version = RunProgram({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("decant ", 0), 0u) << version.output;
}

TEST(Program, HeadlessRunOfSixHundredFramesEndsCleanly) {
    decant::test::TempDir data;
    const Result result = RunProgram({"--headless", "--frames", "600", "--data-dir", data.Path().string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

// The time of a "frame time <name>: <ms> ms (wall time between frame starts, 9 frame times)" line,
// written with three decimals; nothing for any other line. (No std::regex: GCC 12 warns falsely
// inside it at -O1.)
std::optional<double> StatsLineTime(const std::string& line, const std::string& name) {
    const std::string head = "frame time " + name + ": ";
    const std::string tail = " ms (wall time between frame starts, 9 frame times)";
    if (line.size() <= head.size() + tail.size() || !line.starts_with(head) || !line.ends_with(tail))
        return std::nullopt;
    const std::string number = line.substr(head.size(), line.size() - head.size() - tail.size());
    const std::size_t point = number.find('.');
    if (point == std::string::npos || point == 0 || number.size() - point != 4) return std::nullopt;
    for (std::size_t i = 0; i < number.size(); ++i) {
        if (i != point && (number[i] < '0' || number[i] > '9')) return std::nullopt;
    }
    return std::stod(number);
}

// The two lines on standard output, after everything the run logged; 10 frames have 9 frame times.
TEST(Program, StatsPrintTheMedianAndP95FrameTimesAtExit) {
    decant::test::TempDir data;
    const decant::test::ProgramResult run = decant::test::RunProgram(
        {DECANT_PROGRAM, "--headless", "--frames", "10", "--stats", "--data-dir", data.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The output's last two lines, each ended by a newline.
    ASSERT_TRUE(run.out.ends_with('\n')) << run.out;
    const std::size_t lastStart = run.out.rfind('\n', run.out.size() - 2) + 1;
    ASSERT_GT(lastStart, 0u) << run.out;
    const std::size_t firstStart = lastStart >= 2 ? run.out.rfind('\n', lastStart - 2) + 1 : 0;
    const std::string median = run.out.substr(firstStart, lastStart - 1 - firstStart);
    const std::string p95 = run.out.substr(lastStart, run.out.size() - 1 - lastStart);
    const std::optional<double> medianMs = StatsLineTime(median, "median");
    const std::optional<double> p95Ms = StatsLineTime(p95, "p95");
    ASSERT_TRUE(medianMs && p95Ms) << run.out;
    EXPECT_LE(*medianMs, *p95Ms) << "the median is no more than the p95";

    const Result without = RunProgram({"--headless", "--frames", "10", "--data-dir", data.Path().string()});
    ASSERT_EQ(without.exitCode, 0) << without.output;
    EXPECT_EQ(without.output.find("frame time"), std::string::npos) << without.output;
}

// Pixels of the picture, every fourth in both directions, within `tolerance` (per channel) of one
// of the colours.
int PixelsNear(const engine::Image& image, const std::vector<engine::Color32>& colours, int tolerance) {
    int count = 0;
    for (int y = 0; y < image.Height(); y += 4) {
        for (int x = 0; x < image.Width(); x += 4) {
            const engine::Color32 pixel = image.GetPixel(x, y);
            for (const engine::Color32 colour : colours) {
                if (std::abs(pixel.r - colour.r) <= tolerance && std::abs(pixel.g - colour.g) <= tolerance &&
                    std::abs(pixel.b - colour.b) <= tolerance) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

TEST(Program, ScreenshotShowsTheBoardWithItsLiquidInTheBottles) {
    decant::test::TempDir data;
    const auto shot = data / "shot.png";
    const Result result =
        RunProgram({"--frames", "30", "--screenshot", shot.string(), "--data-dir", data.Path().string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto image = engine::Image::LoadPng(shot);
    ASSERT_TRUE(image.has_value());
    ASSERT_GT(image->Width(), 0);
    // The scene is not a blank clear: some pixels differ from the corner's background colour.
    const engine::Color32 background = image->GetPixel(0, 0);
    EXPECT_GT(image->Width() * image->Height() / 16 - PixelsNear(*image, {background}, 0), 20);

    // The first level's liquid is drawn: a good share of the picture has a palette colour, seen
    // through the faint tint of the glass.
    const auto config = decant::GameConfig::Load(std::filesystem::path(DECANT_SOURCE_DIR) / "assets");
    ASSERT_TRUE(config.has_value());
    std::vector<engine::Color32> palette;
    for (const decant::GameConfig::PaletteColor& entry : config->palette)
        palette.push_back(engine::ToColor32(entry.color));
    const int liquid = PixelsNear(*image, palette, 40);
    EXPECT_GT(liquid, image->Width() * image->Height() / 16 / 200) << "about 0.5% of the screen or more";
}

// The gallery: every screen in every language of it, the texts of one language not those of
// another, and the player's language choice left as it was.
TEST(Program, ScreensWritesTheInterfaceInEveryLanguageOfTheGallery) {
    decant::test::TempDir data;
    const auto folder = data / "screens";
    const Result result =
        RunProgram({"--screens", folder.string(), "--window", "270x480", "--data-dir", data.Path().string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> languages = {
        "English", "Arabic",  "Hebrew",    "Japanese", "Korean", "ChineseSimplified", "ChineseTraditional",
        "Thai",    "Russian", "Vietnamese"};
    for (const char* screen : {"hud", "settings", "languages", "toast"}) {
        for (const std::string& language : languages) {
            const auto image =
                engine::Image::LoadPng(folder / (std::string(screen) + "-" + language + ".png"));
            ASSERT_TRUE(image.has_value()) << screen << " " << language;
            EXPECT_EQ(image->Width(), 270);
        }
    }
    const auto english = engine::Image::LoadPng(folder / "settings-English.png");
    const auto arabic = engine::Image::LoadPng(folder / "settings-Arabic.png");
    EXPECT_FALSE(*english == *arabic) << "the texts change with the language";
    // Nothing was stored as the player's choice: the next start follows the device again.
    std::ifstream prefs(data / "prefs.json");
    const std::string stored((std::istreambuf_iterator<char>(prefs)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored.find("\"CurrentLanguage\": \"Vietnamese\""), std::string::npos) << stored;
}

// An int in the save file of a data folder; nothing if the file cannot be read or has no such key.
std::optional<std::int32_t> SavedInt(const decant::test::TempDir& data, std::string_view key) {
    std::ifstream in(data / std::string(decant::GameData::kSaveFileName), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const auto result = decant::nrbf::ReadSave(bytes);
    if (!result) return std::nullopt;
    for (const auto& [entryKey, value] : result->entries) {
        if (entryKey == key) return std::get<std::int32_t>(value);
    }
    return std::nullopt;
}

TEST(Program, KeepsItsSavedValuesAcrossARestart) {
    decant::test::TempDir data;
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        const Result result = RunProgram({"--headless", "--frames", "3", "--data-dir", data.Path().string()});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(SavedInt(data, decant::GameData::kLaunchCountKey), launch);
    }
}

TEST(Program, AutoplayWinsLevelsFromTheChosenOneAndSavesTheIndex) {
    decant::test::TempDir data;
    const Result result = RunProgram(
        {"--headless", "--autoplay", "--level", "2", "--frames", "1800", "--data-dir", data.Path().string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto index = SavedInt(data, "LevelIndex");
    ASSERT_TRUE(index.has_value()) << result.output;
    EXPECT_GT(*index, 1) << "level 2 (index 1) was won";
}

TEST(Program, SavesWhenTerminated) {
    decant::test::TempDir data;
    decant::test::RunningProgram program({DECANT_PROGRAM, "--headless", "--data-dir", data.Path().string()});
    ASSERT_TRUE(program.Started());

    // Without a frame budget it runs until told to stop; it is told once it has counted its launch.
    const bool launched = program.WaitForOutput("Launch 1");
    const int exitCode = program.Stop(SIGTERM);

    ASSERT_TRUE(launched) << program.Output();
    EXPECT_EQ(exitCode, 0) << program.Output();
    EXPECT_EQ(SavedInt(data, decant::GameData::kLaunchCountKey), 1);
}

} // namespace
