// The bottle's shape file: what is refused (and said), what is derived when the hints are missing,
// and the shipped bottle's markers sitting where the art and the pour expect them.

#include "game/BottleShape.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::BottleShape;

// The four marker members as bare JSON text without braces, so a test can splice them in after its
// own size and outline. The drops are listed left first.
const std::string kMarkers =
    R"("drops": [[-0.3, 1], [0.3, 1]], "center": [0, 0], "orifice": [0, 1], "lid": [0, 1.1])";
// An outline 1 wide and 2 high around the origin, filling a picture of size [1, 2]. From the
// bottom left corner it runs counter-clockwise with y up, the order the parser accepts; the same
// corners the other way round are one of the refused cases below.
const std::string kSquare = R"("outline": [[-0.5, -1], [0.5, -1], [0.5, 1], [-0.5, 1]])";

TEST(BottleShapeTest, RefusesShapesTheGameCannotDrawAndSaysWhichMember) {
    struct Case {
        std::string text;
        std::string member;
    };
    // After the first case, which is no object at all, each text spoils a single member and leaves
    // the others usable, so the refusal can be pinned to that member.
    const std::vector<Case> cases = {
        {"[1, 2]", "JSON object"},
        {R"({"size": [0, 4], )" + kSquare + ", " + kMarkers + "}", "\"size\""},
        {R"({"size": [1, 2], "outline": [[0, 0], [1, 0]], )" + kMarkers + "}", "\"outline\""},
        {R"({"size": [1, 2], "outline": [[-0.5, 1], [0.5, 1], [0.5, -1], [-0.5, -1]], )" + kMarkers + "}",
         "counter-clockwise"},
        {R"({"size": [1, 2], "outline": [[-0.5, -1], [0.5, "x"], [0.5, 1]], )" + kMarkers + "}",
         "\"outline\""},
        {R"({"size": [1, 2], )" + kSquare +
             R"(, "drops": [], "center": [0, 0], "orifice": [0, 1], "lid": [0, 1]})",
         "\"drops\""},
        {R"({"size": [1, 2], )" + kSquare + R"(, "drops": [[0, 1]], "center": [0, 0], "orifice": [0, 1]})",
         "\"lid\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each case: with one sink for the whole loop, a message from an earlier
        // case could satisfy a later one.
        engine::CapturingLogSink log;
        EXPECT_FALSE(BottleShape::Parse(c.text, "bottle.json").has_value());
        EXPECT_TRUE(log.ContainsText(c.member));
    }
}

TEST(BottleShapeTest, WithoutHintsTheLiquidSpansTheOutlineAndTheLipIsOneWallBeyondTheMouth) {
    const auto shape =
        BottleShape::Parse(R"({"size": [1, 2], )" + kSquare + ", " + kMarkers + "}", "bottle.json");
    ASSERT_TRUE(shape.has_value());
    EXPECT_FLOAT_EQ(shape->liquidBottom, -1.0f);
    EXPECT_FLOAT_EQ(shape->liquidTop, 1.0f);
    // The text gives no wall, so the expected lip is built from the parsed wall: half the mouth's
    // width, 0.5, plus that wall.
    EXPECT_FLOAT_EQ(shape->lipHalfWidth, 0.5f + shape->wall);
    EXPECT_EQ(shape->drops.size(), 2u);
    EXPECT_FLOAT_EQ(shape->lid.y, 1.1f);
    // The cross products of the four edges are 1 each, and their sum is positive because the
    // outline runs counter-clockwise.
    EXPECT_FLOAT_EQ(BottleShape::SignedArea(shape->outline), 4.0f); // twice the area of 1 x 2
}

TEST(BottleShapeTest, TheShippedBottleFitsItsPictureWithPourPointsOnTheLip) {
    const auto shape = BottleShape::Load(std::filesystem::path(DECANT_SOURCE_DIR) / "assets");
    ASSERT_TRUE(shape.has_value());
    EXPECT_GE(shape->outline.size(), 40u);
    const float halfWidth = shape->size.x / 2.0f;
    const float halfHeight = shape->size.y / 2.0f;
    float mouth = 0.0f;
    for (const engine::Vec2 point : shape->outline) {
        // The glass wall goes around the inside and must stay in the picture.
        EXPECT_LE(std::fabs(point.x) + shape->wall, halfWidth);
        EXPECT_LE(std::fabs(point.y) + shape->wall, halfHeight + shape->wall);
        // The mouth's half width is the largest |x| among the outline's points at the liquid's
        // top; the small margin keeps points that rounding has put just below it. The drops are
        // held against it further down.
        if (point.y >= shape->liquidTop - 1e-4f) mouth = std::max(mouth, std::fabs(point.x));
    }
    EXPECT_LE(shape->lipHalfWidth, halfWidth);
    // Stops the test here on a wrong count, since the next lines index both drops.
    ASSERT_EQ(shape->drops.size(), 2u);
    EXPECT_LT(shape->drops[0].x, 0.0f) << "left first";
    EXPECT_GT(shape->drops[1].x, 0.0f);
    for (const engine::Vec2 drop : shape->drops) {
        EXPECT_GE(std::fabs(drop.x), mouth) << "a pour point is on the lip, not inside the mouth";
        EXPECT_NEAR(drop.y, shape->liquidTop, 0.1f);
    }
    EXPECT_LT(shape->center.y, shape->liquidTop);
    EXPECT_GT(shape->center.y, shape->liquidBottom);
    EXPECT_NEAR(shape->orifice.y, shape->liquidTop, 0.05f);
}

} // namespace
