// The pictures the game keeps in its data folder: a start that reads them draws the same frame as the
// first start that drew them, and a kept file that is damaged or cut short is drawn again, with a
// line saying so, and the frame is still the same.

#include "engine/image/Image.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Start {
    decant::test::ProgramResult run;
    std::optional<engine::Image> frame;
};

Start FirstFrame(const fs::path& data, const fs::path& shot) {
    Start start;
    start.run = decant::test::RunProgram({DECANT_PROGRAM, "--frames", "1", "--seed", "5", "--screenshot",
                                          shot.string(), "--data-dir", data.string()});
    start.frame = engine::Image::LoadPng(shot);
    return start;
}

void Spoil(const fs::path& file, const std::function<void(std::string&)>& change) {
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    change(bytes);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(StoredPictures, AStartFromKeptPicturesDrawsTheFrameAFreshStartDraws) {
    decant::test::TempDir data;
    decant::test::TempDir shots;
    const Start fresh = FirstFrame(data.Path(), shots / "fresh.png");
    ASSERT_EQ(fresh.run.exitCode, 0) << fresh.run.err;
    ASSERT_TRUE(fresh.frame.has_value());
    const fs::path bottle = data / "pictures" / "bottle.pictures";
    const fs::path atlas = data / "pictures" / "interface.pictures";
    ASSERT_TRUE(fs::is_regular_file(bottle));
    ASSERT_TRUE(fs::is_regular_file(atlas));

    struct Case {
        const char* what;
        fs::path file; // spoiled before the start, when not empty
        std::function<void(std::string&)> spoil;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"kept", {}, nullptr, nullptr},
        {"a changed byte", bottle, [](std::string& bytes) { bytes[bytes.size() / 2] ^= 0x40; },
         "are damaged; drawing them again"},
        {"cut short", atlas, [](std::string& bytes) { bytes.resize(bytes.size() / 3); },
         "are cut short; drawing them again"},
        {"kept again after the repair", {}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.file.empty()) Spoil(c.file, c.spoil);
        const Start start = FirstFrame(data.Path(), shots / "start.png");
        EXPECT_EQ(start.run.exitCode, 0) << start.run.err;
        ASSERT_TRUE(start.frame.has_value());
        EXPECT_TRUE(*start.frame == *fresh.frame);
        if (c.logged) {
            EXPECT_NE(start.run.err.find(c.logged), std::string::npos) << start.run.err;
        } else {
            EXPECT_EQ(start.run.err.find("Stored pictures"), std::string::npos) << start.run.err;
        }
    }
}

} // namespace
