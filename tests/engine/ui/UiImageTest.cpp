/*
 * Checks the triangles an image produces when sliced, filled, fitted to its sprite's shape or left
 * without a sprite. Each test sets properties on the fixture's one image and calls Build, which
 * runs a frame and then has the image fill a fresh mesh builder directly. The batches are
 * flattened into a Geometry, and the tests compare its area, its extent and its distinct
 * coordinates. Properties persist between Build calls, so a table of cases has to set everything
 * it varies in each case.
 */
#include "engine/ui/UiImage.h"

#include "UiTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

using engine::UiImage;
using engine::Vec2;

struct Geometry {
    std::vector<Vec2> positions;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;

    // Total area of the triangles.
    float Area() const {
        // Half the absolute cross product of two edges for each triangle, so winding does not
        // matter, but overlapping triangles count twice. A full 300 x 150 rectangle is two
        // triangles of 22500, together 45000.
        float area = 0.0f;
        // Testing i + 2 rather than subtracting from the size keeps an empty list from wrapping
        // around the unsigned count.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const Vec2 a = positions[indices[i]], b = positions[indices[i + 1]],
                       c = positions[indices[i + 2]];
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
        }
        return area;
    }
    // The distinct x positions, in ascending order. Equality is exact, so neighbouring quads must
    // compute their shared edge to the same float or an extra entry appears.
    std::set<float> Xs() const {
        std::set<float> xs;
        for (const Vec2 p : positions)
            xs.insert(p.x);
        return xs;
    }
    std::set<float> Us() const {
        std::set<float> us;
        for (const Vec2 uv : uvs)
            us.insert(uv.x);
        return us;
    }
};

// A 300 x 150 image centred on its pivot; the geometry is in its own rectangle space.
class UiImageTest : public ::testing::Test {
protected:
    // Runs a frame before reading the geometry, so a size or property set just before has gone
    // through the scene's update. The builder is new on each call, so nothing is left from an
    // earlier case.
    Geometry Build() {
        ui.Step();
        engine::UiMeshBuilder builder;
        // The identity matrix leaves positions relative to the image's pivot: 300 units across run
        // from -150 to 150, wherever the canvas puts the image.
        builder.Begin(engine::Mat4::Identity(), image.MainTexture(), nullptr, engine::Color::White());
        image.PopulateMesh(builder);
        Geometry g;
        for (const engine::UiBatch& batch : builder.Batches()) {
            for (const engine::Vec3 p : batch.positions)
                g.positions.push_back({p.x, p.y});
            g.uvs.insert(g.uvs.end(), batch.uvs.begin(), batch.uvs.end());
            g.indices.insert(g.indices.end(), batch.indices.begin(), batch.indices.end());
        }
        return g;
    }

    // The order of these members matters: the canvas is made in the scene, and the image under the
    // canvas. The image starts without a sprite; tests that need one set it themselves.
    decant::test::UiTestScene ui;
    engine::Canvas& canvas = ui.AddCanvas("Canvas");
    UiImage& image = ui.AddImage("Image", canvas.transform(), {}, {300, 150});
    // 30 x 30 texels: a 10-texel border all round.
    std::shared_ptr<engine::Sprite> sprite =
        engine::Sprite::Create(std::make_shared<engine::Texture2D>(30, 30));
};

TEST_F(UiImageTest, SlicedKeepsItsCornersAndStretchesTheRest) {
    image.SetSprite(sprite);
    image.SetType(UiImage::Type::Sliced);
    image.SetBorder({10, 10, 10, 10});
    struct Case {
        const char* name;
        Vec2 size;
        float multiplier;
        bool fillCenter;
        std::set<float> xs;
        std::size_t quads;
    };
    // The multiplier scales the border: 10 texels at 2 give 20 units, so the cuts move from -140
    // and 140 to -130 and 130. At a width of 10 the two side borders would need 20, so each
    // shrinks to 5 and they meet at 0; the middle column vanishes and two columns by three rows
    // leave 6 quads.
    const Case cases[] = {
        {"nine parts", {300, 150}, 1.0f, true, {-150, -140, 140, 150}, 9},
        {"no centre", {300, 150}, 1.0f, false, {-150, -140, 140, 150}, 8},
        {"borders twice as wide", {300, 150}, 2.0f, true, {-150, -130, 130, 150}, 9},
        {"narrower than its borders: they shrink", {10, 150}, 1.0f, true, {-5, 0, 5}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.GetRectTransform()->SetSizeDelta(c.size);
        image.SetPixelsPerUnitMultiplier(c.multiplier);
        image.SetFillCenter(c.fillCenter);
        const Geometry g = Build();
        EXPECT_EQ(g.Xs(), c.xs);
        // Quads do not share vertices: nine parts give 36 positions, though only four distinct x
        // values.
        EXPECT_EQ(g.positions.size(), c.quads * 4);
        // The texture is cut at the border whatever the size: a third of it each way.
        const std::set<float> us = g.Us();
        EXPECT_NEAR(*us.begin(), 0.0f, 1e-6f);
        EXPECT_NEAR(*us.rbegin(), 1.0f, 1e-6f);
        // The second smallest u is the left cut, 10 of 30 texels. It stays at a third with the
        // doubled border too, since the multiplier changes the size on screen and not the part of
        // the texture used.
        if (c.quads >= 8) {
            EXPECT_EQ(us.size(), 4u);
            EXPECT_NEAR(*std::next(us.begin()), 1.0f / 3.0f, 1e-6f);
        }
    }
}

// Area and bounding box are checked together: the area gives the amount shown, the box tells which
// side or quarter it lies on.
TEST_F(UiImageTest, FilledShowsTheFillAmountOfTheRectangle) {
    image.SetSprite(sprite);
    image.SetType(UiImage::Type::Filled);
    struct Case {
        const char* name;
        UiImage::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;    // of 300 x 150 = 45000
        Vec2 min, max; // of the vertices
    };
    using M = UiImage::FillMethod;
    // A quarter from the left is 75 of 300 units wide, so it ends at x = -75 and covers 75 x 150 =
    // 11250. The radial sweep is stretched with the rectangle: an eighth reaches the corner at
    // (150, 75) rather than a true 45 degrees, and the triangle from the centre by (0, 75) to that
    // corner covers 75 x 150 / 2 = 5625.
    const Case cases[] = {
        {"horizontal from the left", M::Horizontal, 0, true, 0.25f, 11250, {-150, -75}, {-75, 75}},
        {"horizontal from the right", M::Horizontal, 1, true, 0.25f, 11250, {75, -75}, {150, 75}},
        {"vertical from the bottom", M::Vertical, 0, true, 0.5f, 22500, {-150, -75}, {150, 0}},
        {"vertical from the top", M::Vertical, 1, true, 0.5f, 22500, {-150, 0}, {150, 75}},
        {"horizontal, empty", M::Horizontal, 0, true, 0.0f, 0, {}, {}},
        {"radial, a quarter clockwise from the top", M::Radial360, 0, true, 0.25f, 11250, {0, 0}, {150, 75}},
        {"radial, a quarter counter-clockwise", M::Radial360, 0, false, 0.25f, 11250, {-150, 0}, {0, 75}},
        {"radial, an eighth: to the top-right corner",
         M::Radial360,
         0,
         true,
         0.125f,
         5625,
         {0, 0},
         {150, 75}},
        {"radial, full", M::Radial360, 0, true, 1.0f, 45000, {-150, -75}, {150, 75}},
        {"radial, empty", M::Radial360, 0, true, 0.0f, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillClockwise(c.clockwise);
        image.SetFillAmount(c.amount);
        const Geometry g = Build();
        EXPECT_NEAR(g.Area(), c.area, 0.5f);
        // An empty fill must give no vertices at all, not flat triangles. Leaving here also keeps
        // the code below from reading the first of no positions.
        if (c.area == 0.0f) {
            EXPECT_TRUE(g.positions.empty());
            continue;
        }
        // Starts from a real vertex, because starting from zero would pull the box to the pivot:
        // the fill from the right begins at x = 75.
        Vec2 lo = g.positions[0], hi = g.positions[0];
        for (const Vec2 p : g.positions) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        EXPECT_NEAR(lo.x, c.min.x, 1e-3f);
        EXPECT_NEAR(lo.y, c.min.y, 1e-3f);
        EXPECT_NEAR(hi.x, c.max.x, 1e-3f);
        EXPECT_NEAR(hi.y, c.max.y, 1e-3f);
    }
}

TEST_F(UiImageTest, FillAmountIsClamped) {
    image.SetFillAmount(1.5f);
    // Exact comparison is fine, as clamping returns the limit itself.
    EXPECT_EQ(image.FillAmount(), 1.0f);
    image.SetFillAmount(-0.5f);
    EXPECT_EQ(image.FillAmount(), 0.0f);
}

TEST_F(UiImageTest, PreserveAspectFitsTheSpritesShapeInTheMiddle) {
    // 20 x 10 texels: twice as wide as tall, in a 300 x 150 rectangle it fills the rectangle; in a
    // square it is half as tall.
    image.SetSprite(engine::Sprite::Create(std::make_shared<engine::Texture2D>(20, 10)));
    image.SetPreserveAspect(true);
    // A 2:1 sprite in a 100 x 100 square keeps the full width and gets a height of 50: area 5000,
    // against 10000 once the aspect is no longer preserved.
    image.GetRectTransform()->SetSizeDelta({100, 100});
    Geometry g = Build();
    EXPECT_EQ(g.Xs(), (std::set<float>{-50, 50}));
    EXPECT_NEAR(g.Area(), 5000, 1e-2f);
    image.SetPreserveAspect(false);
    g = Build();
    EXPECT_NEAR(g.Area(), 10000, 1e-2f);
}

TEST_F(UiImageTest, WithoutASpriteItIsAPlainRectangleOfItsColour) {
    image.color = {0.2f, 0.4f, 0.6f, 0.5f};
    image.SetType(UiImage::Type::Sliced); // nothing to slice
    const Geometry g = Build();
    // Four vertices are one quad, so the sliced type must fall back to the plain rectangle instead
    // of cutting nine parts.
    EXPECT_EQ(g.positions.size(), 4u);
    EXPECT_NEAR(g.Area(), 45000, 1e-2f);
    EXPECT_EQ(image.MainTexture(), nullptr);
}

} // namespace
