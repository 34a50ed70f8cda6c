/*
 * Checks how the 1080 by 1920 design screen is fitted into windows of other shapes, and how points
 * are converted between the two. Update takes the window size in window units and the drawable
 * size in pixels; the viewport comes out in pixels, while points use window units. A shared table
 * of shapes drives the corner and round-trip tests, and two tests cover the bars and a window of
 * size zero.
 */
#include "engine/render/Letterbox.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::Letterbox;
using engine::PixelRect;
using engine::ScreenSize;
using engine::Vec2;

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

struct Case {
    const char* name;
    ScreenSize window;
    ScreenSize drawable;
    PixelRect viewport;
    // Window points (top-left origin) of the game area's bottom-left and top-right corners.
    Vec2 bottomLeft;
    Vec2 topRight;
};

// In the landscape case 1080 * 9 / 16 is 607.5, expected as 608 whole pixels, with (1920 - 608) /
// 2 = 656 on either side.
const std::vector<Case> kCases = {
    {"exact shape", {540, 960}, {540, 960}, {0, 0, 540, 960}, {0, 960}, {540, 0}},
    {"taller: bars top and bottom", {540, 1200}, {540, 1200}, {0, 120, 540, 960}, {0, 1080}, {540, 120}},
    {"wider: bars left and right", {1000, 960}, {1000, 960}, {230, 0, 540, 960}, {230, 960}, {770, 0}},
    {"landscape desktop", {1920, 1080}, {1920, 1080}, {656, 0, 608, 1080}, {656, 1080}, {1264, 0}},
    {"hi-DPI: two pixels per unit", {540, 960}, {1080, 1920}, {0, 0, 1080, 1920}, {0, 960}, {540, 0}},
    {"hi-DPI and wider", {600, 960}, {1200, 1920}, {60, 0, 1080, 1920}, {30, 960}, {570, 0}},
};

TEST(LetterboxTest, FitsTheDesignScreenAndMapsItsCorners) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Letterbox letterbox;
        letterbox.Update(c.window, c.drawable);
        EXPECT_EQ(letterbox.Viewport(), c.viewport);

        ExpectNear(letterbox.WindowToScreenPoint(c.bottomLeft), {0, 0});
        ExpectNear(letterbox.WindowToScreenPoint(c.topRight), {1080, 1920});
        const Vec2 middle{(c.bottomLeft.x + c.topRight.x) / 2, (c.bottomLeft.y + c.topRight.y) / 2};
        ExpectNear(letterbox.WindowToScreenPoint(middle), {540, 960});
        ExpectNear(letterbox.ScreenToWindowPoint({0, 0}), c.bottomLeft);
        ExpectNear(letterbox.ScreenToWindowPoint({1080, 1920}), c.topRight);
    }
}

TEST(LetterboxTest, WindowAndScreenPointsRoundTrip) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Letterbox letterbox;
        letterbox.Update(c.window, c.drawable);
        // The last point lies off the design screen, so neither conversion may clamp.
        for (const Vec2 screen : {Vec2{0, 0}, Vec2{100, 1800}, Vec2{1079, 1}, Vec2{-50, 2000}}) {
            ExpectNear(letterbox.WindowToScreenPoint(letterbox.ScreenToWindowPoint(screen)), screen);
        }
    }
}

TEST(LetterboxTest, PointsInTheBarsLieOutsideTheDesignScreen) {
    Letterbox letterbox;
    letterbox.Update({1000, 960}, {1000, 960});
    // The viewport starts at x 230 and is drawn at half size, so 100 maps to (100 - 230) * 2 =
    // -260.
    EXPECT_LT(letterbox.WindowToScreenPoint({100, 480}).x, 0.0f);
    EXPECT_GT(letterbox.WindowToScreenPoint({900, 480}).x, 1080.0f);
}

TEST(LetterboxTest, MinimisedWindowHasNoAreaAndMapsToTheOrigin) {
    Letterbox letterbox;
    letterbox.Update({0, 0}, {0, 0});
    // A zero size leaves no scale to divide by, so both conversions must give the origin.
    EXPECT_TRUE(letterbox.Viewport().IsEmpty());
    ExpectNear(letterbox.WindowToScreenPoint({10, 10}), {0, 0});
    ExpectNear(letterbox.ScreenToWindowPoint({10, 10}), {0, 0});
}

} // namespace
