/*
 * Saves and loads PNG pictures in a temporary folder and checks texels, row order, logging and
 * what a failed save leaves behind. Images count rows from the bottom while PNG files store the
 * top row first, so one test writes its file with libpng itself instead of SavePng. Failures come
 * back as false or an empty optional, with the reason caught by a log sink created before the
 * call.
 */
#include "engine/image/Image.h"

#include "engine/core/Log.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <png.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using engine::Color32;
using engine::Image;

// Writes a PNG with libpng directly, top row first as the format stores it, to pin down orientation
// independently of Image::SavePng.
void WriteTopDownPng(const std::filesystem::path& path, int width, int height,
                     const std::vector<Color32>& topDown) {
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    // Row stride 0 tells libpng that rows are packed back to back, so topDown must hold width
    // times height pixels.
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, topDown.data(), 0, nullptr)) << png.message;
}

std::string ReadRaw(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ImageTest, PngRoundTripKeepsEveryTexelAndAlpha) {
    decant::test::TempDir dir;
    Image image(3, 2);
    image.SetPixel(0, 0, {255, 0, 0, 255});
    image.SetPixel(1, 0, {0, 255, 0, 128});
    // Blue with alpha 0 must come back as blue: multiplying colour by alpha on the way would turn
    // it to black.
    image.SetPixel(2, 0, {0, 0, 255, 0});
    image.SetPixel(0, 1, {10, 20, 30, 40});
    image.SetPixel(1, 1, {255, 255, 255, 255});
    image.SetPixel(2, 1, {1, 2, 3, 4});
    ASSERT_TRUE(image.SavePng(dir / "round.png"));
    const auto loaded = Image::LoadPng(dir / "round.png");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, image);
}

TEST(ImageTest, FileTopRowBecomesTheHighestRow) {
    decant::test::TempDir dir;
    const Color32 top{255, 0, 0, 255};
    const Color32 bottom{0, 0, 255, 255};
    WriteTopDownPng(dir / "file.png", 1, 2, {top, bottom});
    const auto loaded = Image::LoadPng(dir / "file.png");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->GetPixel(0, 0), bottom);
    EXPECT_EQ(loaded->GetPixel(0, 1), top);
}

TEST(ImageTest, UnreadableFilesAreLoggedAndGiveNothing) {
    decant::test::TempDir dir;
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the load.
    std::ofstream(dir / "not.png") << "this is not a png";
    // A pipe is refused without waiting for a writer.
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0644), 0);
    std::filesystem::create_directory(dir / "folder.png");
    struct Case {
        std::filesystem::path path;
    };
    for (const Case& c : {Case{dir / "missing.png"}, Case{dir / "not.png"}, Case{dir / "pipe.png"},
                          Case{dir / "folder.png"}}) {
        SCOPED_TRACE(c.path.string());
        // A new sink per case makes the first line belong to this path's load.
        engine::CapturingLogSink log;
        EXPECT_FALSE(Image::LoadPng(c.path).has_value());
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines().front().level, engine::LogLevel::Error);
        EXPECT_TRUE(log.ContainsText(c.path.string()));
    }
}

TEST(ImageTest, SavingEmptyImagesOrToMissingFoldersFails) {
    decant::test::TempDir dir;
    engine::CapturingLogSink log;
    EXPECT_FALSE(Image().SavePng(dir / "empty.png"));
    EXPECT_TRUE(log.ContainsText("the image is empty"));
    EXPECT_FALSE(Image(2, 2).SavePng(dir / "no" / "such" / "folder.png"));
    EXPECT_TRUE(log.ContainsText("folder.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}

// The picture is encoded in memory and written through the file writer, so a write that fails on
// the way (here the disk is full) leaves the old picture as it was, and no temporary file beside it.
TEST(ImageTest, AFailedSaveKeepsTheOldPicture) {
    decant::test::TempDir dir;
    const Image old(2, 2, {1, 2, 3, 255});
    ASSERT_TRUE(old.SavePng(dir / "shot.png"));
    const std::string before = ReadRaw(dir / "shot.png");
    // Random colours barely compress: 64 * 64 * 3 = 12288 random bytes cannot fit in the size of
    // the 2 by 2 picture's file. The fixed seed gives the same picture in each run.
    Image noise(64, 64);
    std::mt19937 random(3);
    for (Color32& pixel : noise.MutablePixels())
        pixel = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                 static_cast<std::uint8_t>(random()), 255};
    engine::CapturingLogSink log;

    // Declared outside the block so it can be checked after the limit object is gone.
    bool saved = true;
    {
        // Room for a file the size of the old one, far too little for the noise.
        decant::test::FileSizeLimit limit(before.size());
        saved = noise.SavePng(dir / "shot.png");
    }

    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.ContainsText("Cannot write PNG " + (dir / "shot.png").string()));
    EXPECT_EQ(ReadRaw(dir / "shot.png"), before);
    EXPECT_EQ(Image::LoadPng(dir / "shot.png"), old);
    // Listing the whole folder finds a leftover temporary file whatever its name.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"shot.png"});
}

TEST(ImageTest, ColourConversionRoundsAndClamps) {
    // 0.5 * 255 = 127.5 rounds up to 128, while 1.5 and -1 are held to 255 and 0.
    EXPECT_EQ(engine::ToColor32({0.5f, 1.5f, -1.0f, 1.0f}), (Color32{128, 255, 0, 255}));
    // The way back must round too: a float a hair below 100 / 255 would otherwise truncate to 99.
    EXPECT_EQ(engine::ToColor32(engine::ToColor({7, 100, 200, 3})), (Color32{7, 100, 200, 3}));
}

} // namespace
