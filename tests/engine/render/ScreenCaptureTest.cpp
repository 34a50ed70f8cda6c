/*
 * Checks that a capture returns the picture a backend holds, with its size and colours, and that a
 * failed write gives false and a log line. Drawn scenes go through a PNG file and back, while the
 * null backend's image is read directly.
 */
#include "engine/render/ScreenCapture.h"

#include "GlSceneTest.h"
#include "engine/core/Log.h"
#include "engine/image/Image.h"
#include "engine/render/null/NullRenderBackend.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class ScreenCaptureTest : public decant::test::GlSceneTest {};

TEST_F(ScreenCaptureTest, CapturesTheFrameAsDrawnToAPng) {
    decant::test::TempDir dir;
    AddSquare("red", {1, 0, 0, 1}, {200, 1700}, 200);
    scene->Step(1.0f / 60.0f);
    ASSERT_TRUE(engine::ScreenCapture::CaptureToPng(*backend, dir / "Image.png"));

    const auto image = engine::Image::LoadPng(dir / "Image.png");
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->Width(), decant::test::kTestWindowSize.width);
    EXPECT_TRUE(decant::test::ColorNear(PixelAt(*image, {200, 1700}), {255, 0, 0, 255}));
    // In the same column but 1500 pixels away, where the square does not reach.
    EXPECT_TRUE(decant::test::ColorNear(PixelAt(*image, {200, 200}), {0, 0, 255, 255}));
}

TEST_F(ScreenCaptureTest, UnwritablePathIsLoggedAndReported) {
    decant::test::TempDir dir;
    scene->Step(1.0f / 60.0f);
    engine::CapturingLogSink log;
    // The "missing" folder is not created, so the file cannot be opened for writing.
    EXPECT_FALSE(engine::ScreenCapture::CaptureToPng(*backend, dir / "missing" / "Image.png"));
    EXPECT_TRUE(log.ContainsText("Screen capture failed: cannot write"));
}

TEST(NullScreenCaptureTest, HeadlessCaptureIsTheClearColour) {
    engine::NullRenderBackend backend({4, 8});
    backend.BeginFrame();
    backend.Clear({0, 1, 0, 1});
    backend.EndFrame();
    const auto image = engine::ScreenCapture::Capture(backend);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->Width(), 4);
    EXPECT_EQ(image->Height(), 8);
    // The last pixel of a 4 by 8 image, in its far corner.
    EXPECT_EQ(image->GetPixel(3, 7), (engine::Color32{0, 255, 0, 255}));
}

} // namespace
