// The pictures drawn in code: the body's alpha is the inside of the outline with soft edges, the
// glass leaves the inside see-through and the mouth open, and the other pictures have their shape.

#include "game/BottleArt.h"

#include "engine/render/Mesh.h"
#include "game/BottleShape.h"
#include "game/OutlineDistanceField.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

using decant::BottleArt;
using decant::BottleShape;

constexpr float kPixelsPerUnit = 100.0f;

// A test-tube: 1.2 x 3.6 of inside in a 1.4 x 4 picture, with rounded bottom corners.
BottleShape Tube() {
    BottleShape shape;
    shape.size = {1.4f, 4.0f};
    const float r = 0.3f;
    shape.outline.push_back({0.0f, -1.8f});
    for (int i = 0; i <= 8; ++i) {
        const float a = -1.5707963f + 1.5707963f * static_cast<float>(i) / 8.0f;
        shape.outline.push_back({0.3f + r * std::cos(a), -1.5f + r * std::sin(a)});
    }
    shape.outline.push_back({0.6f, 1.8f});
    shape.outline.push_back({-0.6f, 1.8f});
    for (int i = 8; i >= 0; --i) {
        const float a = -1.5707963f + 1.5707963f * static_cast<float>(i) / 8.0f;
        shape.outline.push_back({-0.3f - r * std::cos(a), -1.5f + r * std::sin(a)});
    }
    shape.drops = {{-0.65f, 1.8f}, {0.65f, 1.8f}};
    shape.lid = {0.0f, 1.8f};
    shape.liquidBottom = -1.8f;
    shape.liquidTop = 1.8f;
    shape.wall = 0.06f;
    shape.lipHalfWidth = 0.68f;
    return shape;
}

// Alpha (0..1) of the picture pixel under a point in the bottle's local units.
float AlphaAt(const engine::Image& image, engine::Vec2 local) {
    const int x =
        static_cast<int>(std::floor(local.x * kPixelsPerUnit + static_cast<float>(image.Width()) / 2.0f));
    const int y =
        static_cast<int>(std::floor(local.y * kPixelsPerUnit + static_cast<float>(image.Height()) / 2.0f));
    return static_cast<float>(image.GetPixel(x, y).a) / 255.0f;
}

TEST(BottleArtTest, SignedDistanceIsNegativeInsideAndExactToTheNearestEdge) {
    const std::vector<engine::Vec2> square = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    struct Case {
        engine::Vec2 point;
        float distance;
    };
    const std::vector<Case> cases = {
        {{0, 0}, -1.0f}, {{0.5f, 0}, -0.5f}, {{2, 0}, 1.0f}, {{2, 2}, std::sqrt(2.0f)}, {{1, 0.3f}, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{c.point.x, c.point.y}));
        EXPECT_NEAR(BottleArt::SignedDistance(square, c.point), c.distance, 1e-5f);
    }
}

TEST(BottleArtTest, TheBodyMaskIsTheInsideOfTheOutlineWithAntiAliasedEdges) {
    const BottleShape shape = Tube();
    const engine::Image body = BottleArt::Body(shape, kPixelsPerUnit);
    ASSERT_EQ(body.Width(), 140);
    ASSERT_EQ(body.Height(), 400);
    EXPECT_FLOAT_EQ(AlphaAt(body, {0.0f, 0.0f}), 1.0f);
    EXPECT_FLOAT_EQ(AlphaAt(body, {0.55f, 1.7f}), 1.0f);
    EXPECT_FLOAT_EQ(AlphaAt(body, {0.66f, 0.0f}), 0.0f) << "the wall is outside the mask";
    EXPECT_FLOAT_EQ(AlphaAt(body, {0.58f, -1.75f}), 0.0f) << "outside a rounded corner";
    double covered = 0.0;
    int partial = 0;
    for (const engine::Color32 pixel : body.Pixels()) {
        covered += pixel.a / 255.0;
        partial += pixel.a > 0 && pixel.a < 255 ? 1 : 0;
        EXPECT_EQ(pixel.r, 255);
    }
    // The mask's area is the outline's, grown by the half pixel that meets the wall.
    double perimeter = 0.0;
    for (std::size_t i = 0; i < shape.outline.size(); ++i)
        perimeter += (shape.outline[(i + 1) % shape.outline.size()] - shape.outline[i]).Length();
    const double area = BottleShape::SignedArea(shape.outline) / 2.0 * kPixelsPerUnit * kPixelsPerUnit +
                        0.5 * perimeter * kPixelsPerUnit;
    EXPECT_NEAR(covered, area, area * 0.003);
    EXPECT_GT(partial, 100) << "the curved edges are softened";
}

TEST(BottleArtTest, TheGlassIsSolidOnTheWallSeeThroughInsideAndOpenAtTheMouth) {
    const BottleShape shape = Tube();
    const engine::Image border = BottleArt::Border(shape, kPixelsPerUnit);
    EXPECT_GT(AlphaAt(border, {0.63f, 0.0f}), 0.5f) << "the right wall";
    EXPECT_GT(AlphaAt(border, {-0.63f, -1.0f}), 0.5f) << "the left wall";
    EXPECT_LT(AlphaAt(border, {0.1f, 0.0f}), 0.35f) << "the liquid shows through";
    EXPECT_LT(AlphaAt(border, {0.0f, 1.99f}), 0.5f) << "no wall across the mouth";
    EXPECT_GT(AlphaAt(border, {0.64f, 1.78f}), 0.5f) << "the lip";
    EXPECT_FLOAT_EQ(AlphaAt(border, {0.69f, -1.99f}), 0.0f) << "outside the glass";
}

// Today's way of measuring, kept as the reference: every pixel against every edge of the outline.
decant::OutlineDistanceField MeasuredEverywhere(const BottleShape& shape, float pixelsPerUnit) {
    decant::PixelCentres centres = BottleArt::Centres(shape.size, pixelsPerUnit);
    std::vector<float> values;
    for (const float y : centres.rows) {
        for (const float x : centres.columns)
            values.push_back(BottleArt::SignedDistance(shape.outline, {x, y}));
    }
    return {std::move(centres), std::move(values)};
}

// How far apart two pictures of the same size are: the largest difference of any channel, and the
// number of pixels that differ at all.
struct Difference {
    int largest = 0;
    int pixels = 0;
};

Difference Compare(const engine::Image& a, const engine::Image& b) {
    Difference difference;
    for (std::size_t i = 0; i < a.Pixels().size(); ++i) {
        const engine::Color32 p = a.Pixels()[i];
        const engine::Color32 q = b.Pixels()[i];
        const int largest =
            std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
        difference.largest = std::max(difference.largest, largest);
        difference.pixels += largest > 0 ? 1 : 0;
    }
    return difference;
}

// The glass pictures read one field measured exactly only near the outline. The body is the same
// picture; the border may differ only deep inside, where the tint has faded below half a byte step:
// by one step in any channel, in at most 8 pixels in a hundred.
TEST(BottleArtTest, OneFieldMeasuredNearTheOutlineDrawsTodaysPictures) {
    const BottleShape shipped =
        BottleShape::Load(std::filesystem::path(DECANT_SOURCE_DIR) / "assets").value();
    struct Case {
        const char* name;
        BottleShape shape;
        float pixelsPerUnit;
    };
    const std::vector<Case> cases = {{"tube", Tube(), kPixelsPerUnit},
                                     {"shipped", shipped, 100.0f},
                                     {"shipped, large", shipped, 240.0f},
                                     {"shipped, small", shipped, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const decant::OutlineDistanceField reference = MeasuredEverywhere(c.shape, c.pixelsPerUnit);
        const BottleArt::Glass glass = BottleArt::GlassPictures(c.shape, c.pixelsPerUnit);
        const engine::Image body = BottleArt::Body(reference, c.pixelsPerUnit);
        const engine::Image border = BottleArt::Border(c.shape, reference, c.pixelsPerUnit);
        ASSERT_EQ(glass.body.Width(), body.Width());
        ASSERT_EQ(glass.body.Height(), body.Height());
        const Difference bodies = Compare(glass.body, body);
        const Difference borders = Compare(glass.border, border);
        EXPECT_EQ(bodies.pixels, 0);
        EXPECT_LE(borders.largest, 1);
        EXPECT_LE(borders.pixels, static_cast<int>(border.Pixels().size()) * 8 / 100);
        // And only where the field holds no more than the side: deep inside, past the tint's reach.
        const float band = BottleArt::FieldBand(c.shape, c.pixelsPerUnit);
        for (int y = 0; y < border.Height(); ++y) {
            for (int x = 0; x < border.Width(); ++x) {
                if (glass.border.GetPixel(x, y) == border.GetPixel(x, y)) continue;
                ASSERT_LT(reference.At(x, y), -band) << "pixel " << x << ", " << y;
            }
        }
    }
}

TEST(BottleArtTest, TheLidIsSolidInItsMiddleAndFitsTheMouth) {
    const BottleShape shape = Tube();
    const engine::Image lid = BottleArt::Lid(shape, kPixelsPerUnit);
    const engine::Vec2 size = BottleArt::LidSize(shape);
    EXPECT_EQ(lid.Width(), static_cast<int>(std::lround(size.x * kPixelsPerUnit)));
    EXPECT_FLOAT_EQ(AlphaAt(lid, {0.0f, 0.0f}), 1.0f);
    EXPECT_FLOAT_EQ(AlphaAt(lid, {-size.x / 2.0f + 0.005f, size.y / 2.0f - 0.005f}), 0.0f);
    EXPECT_FLOAT_EQ(AlphaAt(lid, {0.62f, -0.15f}), 0.0f) << "its foot goes into the mouth";
}

TEST(BottleArtTest, TheBackgroundIsOpaqueLighterAtTheTopAndDarkerInTheCorners) {
    const engine::Image background = BottleArt::Background(54, 96);
    const auto brightness = [&background](int x, int y) {
        const engine::Color32 c = background.GetPixel(x, y);
        EXPECT_EQ(c.a, 255);
        return c.r + c.g + c.b;
    };
    EXPECT_GT(brightness(27, 90), brightness(27, 5));
    EXPECT_GT(brightness(27, 48), brightness(0, 0));
    EXPECT_GT(brightness(27, 90), brightness(53, 95));
}

// The background's mesh stands in for a picture stretched over the view: it must cover its rectangle
// once everywhere (a gap shows the clear, an overlap costs fill twice), opaque, in any shape and grid.
TEST(BottleArtTest, TheBackgroundMeshCoversItsRectangleOnceAndIsOpaque) {
    struct Case {
        engine::Vec2 size;
        int columns, rows;
    };
    const std::vector<Case> cases = {
        {{10.8f, 19.2f}, BottleArt::kBackgroundColumns, BottleArt::kBackgroundRows},
        {{19.2f, 10.8f}, 3, 2},
        {{1.0f, 1.0f}, 1, 1},
        {{4.0f, 9.0f}, 0, -2}, // refused counts: one cell
    };
    const auto cross = [](engine::Vec3 a, engine::Vec3 b, engine::Vec2 p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.size.x << "x" << c.size.y << " in " << c.columns << "x" << c.rows);
        const std::shared_ptr<engine::Mesh> mesh = BottleArt::BackgroundMesh(c.size, c.columns, c.rows);
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(mesh->Problem().empty()) << mesh->Problem();
        EXPECT_EQ(mesh->GetBounds().min, (engine::Vec3{-c.size.x / 2, -c.size.y / 2, 0.0f}));
        EXPECT_EQ(mesh->GetBounds().max, (engine::Vec3{c.size.x / 2, c.size.y / 2, 0.0f}));
        for (const engine::Color& colour : mesh->Colors())
            EXPECT_EQ(colour.a, 1.0f);
        const std::vector<engine::Vec3>& points = mesh->Vertices();
        const std::vector<std::uint32_t>& indices = mesh->Triangles();
        // Samples off every grid line and cell diagonal (the grids above have at most 12 cells a side).
        constexpr int kAcross = 37;
        constexpr int kUp = 31;
        int covered = 0;
        for (int j = 0; j < kUp; ++j) {
            for (int i = 0; i < kAcross; ++i) {
                const engine::Vec2 p{(static_cast<float>(i) + 0.41f) / kAcross * c.size.x - c.size.x / 2,
                                     (static_cast<float>(j) + 0.29f) / kUp * c.size.y - c.size.y / 2};
                int hits = 0;
                for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
                    const engine::Vec3 a = points[indices[t]], b = points[indices[t + 1]],
                                       d = points[indices[t + 2]];
                    // Counter-clockwise, so inside means left of all three edges.
                    if (cross(a, b, p) > 0 && cross(b, d, p) > 0 && cross(d, a, p) > 0) ++hits;
                }
                covered += hits == 1 ? 1 : 0;
            }
        }
        EXPECT_EQ(covered, kAcross * kUp);
    }
}

TEST(BottleArtTest, ParticlesAreSoftInTheMiddleAndClearAtTheCorners) {
    for (const engine::Image& picture : {BottleArt::Spark(64), BottleArt::Star(64)}) {
        EXPECT_GT(picture.GetPixel(32, 32).a, 200);
        EXPECT_EQ(picture.GetPixel(0, 0).a, 0);
        EXPECT_EQ(picture.GetPixel(63, 63).a, 0);
        for (int y = 0; y < 64; y += 7)
            EXPECT_NEAR(picture.GetPixel(10, y).a, picture.GetPixel(53, y).a, 2) << "mirrored left to right";
    }
    const engine::Image star = BottleArt::Star(64);
    EXPECT_GT(star.GetPixel(32, 58).a, 200) << "a point at the top";
    EXPECT_LT(star.GetPixel(32, 8).a, 120) << "a notch at the bottom";
}

} // namespace
