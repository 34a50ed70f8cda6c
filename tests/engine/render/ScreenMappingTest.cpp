/*
 * Checks the conversion between window points, whose y grows downwards, and screen pixels, whose y
 * grows upwards. Each test first gives a mapping the window and drawable sizes through Update,
 * then converts points in one or both directions. The two sizes differ on hi-DPI displays, so a
 * conversion both scales and flips.
 */
#include "engine/render/ScreenMapping.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::PixelRect;
using engine::ScreenMapping;
using engine::ScreenSize;
using engine::Vec2;

// Allows a hundredth of a pixel for float rounding.
void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

// One window size with the drawable size in pixels that belongs to it.
struct Case {
    const char* name;
    ScreenSize window;
    ScreenSize drawable;
};

// Every shape fills the window: the viewport is the drawable, with no bars.
const std::vector<Case> kCases = {
    {"the reference shape", {540, 960}, {540, 960}},
    {"taller than the reference", {540, 1200}, {540, 1200}},
    {"wider than the reference", {1000, 960}, {1000, 960}},
    {"landscape desktop", {1920, 1080}, {1920, 1080}},
    {"hi-DPI: two pixels per unit", {540, 960}, {1080, 1920}},
    {"hi-DPI landscape", {1280, 720}, {2560, 1440}},
};

TEST(ScreenMappingTest, TheGameAreaIsTheWholeDrawableAndTheWindowCornersAreTheScreenCorners) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScreenMapping mapping;
        mapping.Update(c.window, c.drawable);
        EXPECT_EQ(mapping.Viewport(), (PixelRect{0, 0, c.drawable.width, c.drawable.height}));

        const auto w = static_cast<float>(c.window.width);
        const auto h = static_cast<float>(c.window.height);
        const auto pw = static_cast<float>(c.drawable.width);
        const auto ph = static_cast<float>(c.drawable.height);
        // Window y grows downwards, screen y upwards.
        ExpectNear(mapping.WindowToScreenPoint({0, h}), {0, 0});
        ExpectNear(mapping.WindowToScreenPoint({w, 0}), {pw, ph});
        ExpectNear(mapping.WindowToScreenPoint({w / 2, h / 2}), {pw / 2, ph / 2});
        // An off-centre point shows the flip. For a 540x960 window with a 1080x1920 drawable,
        // (135, 240) maps to (270, 1440).
        ExpectNear(mapping.WindowToScreenPoint({w / 4, h / 4}), {pw / 4, ph * 3 / 4});
        ExpectNear(mapping.ScreenToWindowPoint({0, 0}), {0, h});
        ExpectNear(mapping.ScreenToWindowPoint({pw, ph}), {w, 0});
    }
}

// The last point lies off the screen, so the round trip holds only if neither direction clamps.
TEST(ScreenMappingTest, WindowAndScreenPointsRoundTrip) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScreenMapping mapping;
        mapping.Update(c.window, c.drawable);
        for (const Vec2 screen : {Vec2{0, 0}, Vec2{100, 900}, Vec2{1079, 1}, Vec2{-50, 2000}}) {
            ExpectNear(mapping.WindowToScreenPoint(mapping.ScreenToWindowPoint(screen)), screen);
        }
    }
}

TEST(ScreenMappingTest, PointsOutsideTheWindowLieOutsideTheScreen) {
    ScreenMapping mapping;
    mapping.Update({1000, 960}, {1000, 960});
    EXPECT_LT(mapping.WindowToScreenPoint({-10, 480}).x, 0.0f);
    EXPECT_GT(mapping.WindowToScreenPoint({1010, 480}).x, 1000.0f);
    // Ten units below the bottom edge of a 960-high window, which gives a negative y.
    EXPECT_LT(mapping.WindowToScreenPoint({500, 970}).y, 0.0f);
}

// Either side being zero is enough to leave no area. Scaling by such a size would divide by zero,
// so both directions must give the origin instead.
TEST(ScreenMappingTest, MinimisedWindowHasNoAreaAndMapsToTheOrigin) {
    for (const Case& c : {Case{"no size", {0, 0}, {0, 0}}, Case{"no width", {0, 600}, {0, 600}},
                          Case{"no height", {800, 0}, {800, 0}}}) {
        SCOPED_TRACE(c.name);
        ScreenMapping mapping;
        mapping.Update(c.window, c.drawable);
        EXPECT_TRUE(mapping.Viewport().IsEmpty());
        ExpectNear(mapping.WindowToScreenPoint({10, 10}), {0, 0});
        ExpectNear(mapping.ScreenToWindowPoint({10, 10}), {0, 0});
    }
}

} // namespace
