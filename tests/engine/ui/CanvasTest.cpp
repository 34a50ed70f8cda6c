/*
 * Checks how a canvas turns a screen size into a scale factor, a canvas size and a root rectangle.
 * The first two tests set the screen on the canvas itself and read the numbers straight back. The
 * last builds a new scene for each case, sets the safe area before the frame step, and then
 * compares the root rectangle with the corners of two elements anchored to its edges.
 */
#include "engine/ui/Canvas.h"

#include "UiTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec2;

// The reference is 1080 x 1920. A 1920 x 1080 screen gives a width ratio of 1.7778 and a height
// ratio of 0.5625; halfway in logarithms is the square root of their product, 1, where a plain
// average would give 1.17.
TEST(CanvasTest, ScaleFollowsWidthHeightOrTheirLogBlend) {
    struct Case {
        engine::ScreenSize screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1080, 1920}, 0.0f, 1.0f},    {{1080, 1920}, 1.0f, 1.0f},    {{540, 960}, 0.0f, 0.5f},
        {{540, 960}, 1.0f, 0.5f},      {{1920, 1080}, 0.0f, 1.7778f}, {{1920, 1080}, 1.0f, 0.5625f},
        {{1920, 1080}, 0.5f, 1.0f},    {{1080, 2520}, 0.0f, 1.0f},    {{1080, 2520}, 1.0f, 1.3125f},
        {{1536, 2048}, 0.0f, 1.4222f}, {{1536, 2048}, 1.0f, 1.0667f}, {{2560, 1080}, 1.0f, 0.5625f},
    };
    decant::test::UiTestScene ui;
    engine::Canvas& canvas = ui.AddCanvas("Canvas");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width << "x" << c.screen.height << " match " << c.match);
        canvas.SetScreenSize(c.screen);
        canvas.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-3f);
        // Canvas size times scale must give the screen back. The half pixel of slack covers table
        // scales rounded to four digits: 1080 * 1.7778 is 1920.02.
        EXPECT_NEAR(canvas.CanvasSize().x * c.scale, static_cast<float>(c.screen.width), 0.5f);
        EXPECT_NEAR(canvas.CanvasSize().y * c.scale, static_cast<float>(c.screen.height), 0.5f);
        // Width-matched canvases are always the reference width across, height-matched ones its height.
        if (c.match == 0.0f) {
            EXPECT_NEAR(canvas.CanvasSize().x, 1080.0f, 0.01f);
        }
        if (c.match == 1.0f) {
            EXPECT_NEAR(canvas.CanvasSize().y, 1920.0f, 0.01f);
        }
    }
}

TEST(CanvasTest, ScreenAndCanvasPointsConvertBothWays) {
    decant::test::UiTestScene ui;
    engine::Canvas& canvas = ui.AddCanvas("Canvas");
    // Both ratios are 0.5 here, so the scale is 0.5 whatever the match value is: screen point 270
    // becomes canvas point 540.
    canvas.SetScreenSize({540, 960});
    EXPECT_EQ(canvas.ScreenToCanvasPoint({270, 480}), (Vec2{540, 960}));
    EXPECT_EQ(canvas.CanvasToScreenPoint({1080, 0}), (Vec2{540, 0}));
    const Vec2 p{123.5f, 456.25f};
    const Vec2 back = canvas.ScreenToCanvasPoint(canvas.CanvasToScreenPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
}

TEST(CanvasTest, ElementsLayOutInsideTheSafeArea) {
    struct Case {
        const char* name;
        engine::ScreenSize screen;
        std::optional<engine::Rect> safeArea; // screen pixels
        engine::Rect root;                    // canvas units
    };
    // The third row divides by its scale of 540 / 1080 = 0.5, so 50 pixels become 100 units. The
    // last row spans -50 to 1950 across and -50 to 950 up, and clipping leaves 1080 x 950.
    const Case cases[] = {
        {"whole screen by default", {1080, 2340}, std::nullopt, {0, 0, 1080, 2340}},
        {"notch and home bar", {1080, 2340}, engine::Rect{0, 100, 1080, 2140}, {0, 100, 1080, 2140}},
        {"the same at half the pixels", {540, 1170}, engine::Rect{0, 50, 540, 1070}, {0, 100, 1080, 2140}},
        {"clipped to the screen", {1080, 1920}, engine::Rect{-50, -50, 2000, 1000}, {0, 0, 1080, 950}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        decant::test::UiTestScene ui(c.screen);
        engine::Canvas& canvas = ui.AddCanvas("Canvas");
        if (c.safeArea) canvas.SetSafeArea(*c.safeArea);
        // A bar along the top edge and a button in the bottom-left corner.
        engine::RectTransform& bar = ui.AddElement("Bar", canvas.transform(), {}, {0, 100});
        bar.SetAnchors({0, 1}, {1, 1});
        bar.SetPivot({0.5f, 1});
        engine::RectTransform& button = ui.AddElement("Button", canvas.transform(), {}, {100, 100});
        button.SetAnchors({0, 0}, {0, 0});
        button.SetPivot({0, 0});
        ui.Step();
        EXPECT_EQ(canvas.RootRect(), c.root);
        // Corner 0 is the bottom-left one and corner 2 the top-right one.
        const auto barCorners = bar.CanvasCorners();
        EXPECT_NEAR(barCorners[2].y, c.root.y + c.root.height, 1e-2f);
        EXPECT_NEAR(barCorners[0].x, c.root.x, 1e-2f);
        EXPECT_NEAR(barCorners[2].x, c.root.x + c.root.width, 1e-2f);
        const auto buttonCorners = button.CanvasCorners();
        EXPECT_NEAR(buttonCorners[0].x, c.root.x, 1e-2f);
        EXPECT_NEAR(buttonCorners[0].y, c.root.y, 1e-2f);
    }
}

} // namespace
