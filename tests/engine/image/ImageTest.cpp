#include "engine/image/Image.h"

#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <png.h>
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
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, topDown.data(), 0, nullptr)) << png.message;
}

TEST(ImageTest, PngRoundTripKeepsEveryTexelAndAlpha) {
    decant::test::TempDir dir;
    Image image(3, 2);
    image.SetPixel(0, 0, {255, 0, 0, 255});
    image.SetPixel(1, 0, {0, 255, 0, 128});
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
    std::ofstream(dir / "not.png") << "this is not a png";
    struct Case {
        std::filesystem::path path;
    };
    for (const Case& c : {Case{dir / "missing.png"}, Case{dir / "not.png"}}) {
        SCOPED_TRACE(c.path.string());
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

TEST(ImageTest, ColourConversionRoundsAndClamps) {
    EXPECT_EQ(engine::ToColor32({0.5f, 1.5f, -1.0f, 1.0f}), (Color32{128, 255, 0, 255}));
    EXPECT_EQ(engine::ToColor32(engine::ToColor({7, 100, 200, 3})), (Color32{7, 100, 200, 3}));
}

} // namespace
