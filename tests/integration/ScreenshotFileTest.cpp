// The game's --screenshot file: written whole through the one file writer, after the temporary file
// a killed run left for it is removed, and never over something that is not a file of its own.

#include "engine/image/Image.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

decant::test::ProgramResult TakeScreenshot(const fs::path& shot, const fs::path& data) {
    return decant::test::RunProgram(
        {DECANT_PROGRAM, "--frames", "3", "--screenshot", shot.string(), "--data-dir", data.string()});
}

TEST(ProgramScreenshot, ReplacesOnlyAFileOfItsOwn) {
    decant::test::TempDir data;
    decant::test::TempDir dir;
    std::ofstream(dir / "shot.png") << "an old picture";
    std::ofstream(dir / ".shot.png.tmp-a1b2c3") << "cut short";
    std::ofstream(dir / ".other.png.tmp-a1b2c3") << "another file's";

    const auto taken = TakeScreenshot(dir / "shot.png", data.Path());

    EXPECT_EQ(taken.exitCode, 0) << taken.err;
    EXPECT_TRUE(engine::Image::LoadPng(dir / "shot.png").has_value());
    EXPECT_FALSE(fs::exists(dir / ".shot.png.tmp-a1b2c3"));
    EXPECT_TRUE(fs::exists(dir / ".other.png.tmp-a1b2c3"));

    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0644), 0);
    const auto refused = TakeScreenshot(dir / "pipe.png", data.Path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("it is a FIFO, not a regular file"), std::string::npos) << refused.err;
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.png"));
}

} // namespace
