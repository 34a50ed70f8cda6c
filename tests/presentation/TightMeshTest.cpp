// Row profiles hold every point of the shapes they are made from and little more, and a grown
// outline holds every point within its distance of the shape.

#include "presentation/TightMesh.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::RowProfile;
using engine::Vec2;

// Even-odd test: counts the edges crossed by a ray from p towards +x, and an odd count means
// inside. The winding of the polygon does not matter.
bool InsidePolygon(const std::vector<Vec2>& polygon, Vec2 p) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2 a = polygon[j];
        const Vec2 b = polygon[i];
        // Comparing both ends with the same strict > makes a corner at p's height count once where
        // the outline passes through it. It also skips horizontal edges, so the division by b.y -
        // a.y never sees zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

// Shoelace formula. The sum is twice the area, signed by the winding, so the absolute value serves
// clockwise and counter-clockwise outlines alike: the unit square sums to 2 and gives 1.
float PolygonArea(const std::vector<Vec2>& polygon) {
    float sum = 0.0f;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        sum += polygon[j].x * polygon[i].y - polygon[i].x * polygon[j].y;
    return std::fabs(sum) * 0.5f;
}

float DistanceToOutline(const std::vector<Vec2>& polygon, Vec2 p) {
    float nearest = 1e30f;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2 a = polygon[j];
        const Vec2 ab = polygon[i] - a;
        const Vec2 ap = p - a;
        // The projection of p onto the edge's line, clamped to the edge itself so that past an end
        // the corner is the nearest point. Edges must have some length, as the divisor is the
        // squared length.
        const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
        nearest = std::min(nearest, (ap - ab * t).Length());
    }
    return nearest;
}

// A bottle-like outline: wide body, shoulders, a narrow neck; clockwise.
std::vector<Vec2> Bottle() {
    return {{-0.3f, -1.0f}, {-0.5f, -0.8f}, {-0.5f, 0.3f}, {-0.15f, 0.7f}, {-0.15f, 1.0f},
            {0.15f, 1.0f},  {0.15f, 0.7f},  {0.5f, 0.3f},  {0.5f, -0.8f},  {0.3f, -1.0f}};
}

struct Shape {
    std::string name;
    std::vector<Vec2> outline;
    bool eachRowCrossesOnce; // then the profile is the shape itself
};

std::vector<Shape> Shapes() {
    return {
        {"bottle", Bottle(), true},
        {"square, counter-clockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"diamond", {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}, true},
        // A U: rows through its arms cross it twice, and the profile fills the gap between them.
        {"U",
         {{-1, -1}, {1, -1}, {1, 1}, {0.5f, 1}, {0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 1}, {-1, 1}},
         false},
    };
}

// Points on a fine grid over the box around the outline, a little past it.
template <typename Fn> void ForGrid(const std::vector<Vec2>& outline, float pad, Fn&& fn) {
    // The box starts inside out, so the first point sets both corners.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vec2 p : outline) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    constexpr int kSteps = 97; // not a divisor of the shapes' sizes, so points fall off the corners
    for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
            const float t = static_cast<float>(i) / kSteps;
            const float u = static_cast<float>(j) / kSteps;
            // The box is widened by pad on each side, hence twice pad in the size. At i = 0 the x
            // is lo.x - pad, and at i = kSteps it is hi.x + pad.
            fn(Vec2{lo.x - pad + (hi.x - lo.x + 2 * pad) * t, lo.y - pad + (hi.y - lo.y + 2 * pad) * u});
        }
    }
}

TEST(TightMeshTest, AProfileHoldsEveryPointOfItsPolygonAndIsTheShapeWhenRowsCrossItOnce) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        const RowProfile profile = RowProfile::OfPolygon(shape.outline);
        int missed = 0;
        ForGrid(shape.outline, 0.1f, [&](Vec2 p) {
            // Only points lost by the profile count here; extra ones are allowed, and the area
            // checks below limit them.
            if (InsidePolygon(shape.outline, p) && !profile.Contains(p)) ++missed;
        });
        EXPECT_EQ(missed, 0);
        if (shape.eachRowCrossesOnce) {
            EXPECT_NEAR(profile.Area(), PolygonArea(shape.outline), 1e-4f);
        } else {
            // The U itself covers 2.5: a 2 by 2 square less a gap of 1 by 1.5. With the gap filled
            // the area is 4, well above the 1.1 times asked for.
            EXPECT_GT(profile.Area(), PolygonArea(shape.outline) * 1.1f);
        }
    }
}

TEST(TightMeshTest, TheTrianglesCoverTheProfileOnceAndWindCounterClockwise) {
    const RowProfile profile = RowProfile::OfPolygon(Bottle());
    const RowProfile::Triangles mesh = profile.ToTriangles();
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    float area = 0.0f;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vec2 a = mesh.positions[mesh.indices[i]];
        const Vec2 b = mesh.positions[mesh.indices[i + 1]];
        const Vec2 c = mesh.positions[mesh.indices[i + 2]];
        // The cross product is twice the signed area, positive when the corners run
        // counter-clockwise. The small tolerance lets a triangle of no area pass.
        const float twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_GE(twice, -1e-6f) << "triangle " << i / 3;
        area += twice * 0.5f;
    }
    // As no triangle counts negatively, an overlap would push the sum above the profile's area and
    // a gap would pull it below.
    EXPECT_NEAR(area, profile.Area(), 1e-4f);
}

TEST(TightMeshTest, AGrownOutlineHoldsEveryPointWithinItsDistanceAndNotMuchMore) {
    constexpr float kGrow = 0.07f;
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        // The shapes come in both windings, the bottle clockwise and the square counter-clockwise,
        // and the growth has to go outwards for both.
        const std::vector<Vec2> grown = decant::GrowOutline(shape.outline, kGrow);
        // Each corner stays a single corner, moved out to a mitre, with no points added to round
        // it.
        ASSERT_EQ(grown.size(), shape.outline.size());
        int missed = 0;
        int reachedTooFar = 0;
        // The pad of 0.3 exceeds the farthest reach allowed below, 0.07 * 2.7 = 0.189, so the grid
        // also samples points where growth would be too much.
        ForGrid(shape.outline, 0.3f, [&](Vec2 p) {
            const bool inside = InsidePolygon(shape.outline, p);
            const float distance = DistanceToOutline(shape.outline, p);
            if ((inside || distance < kGrow) && !InsidePolygon(grown, p)) ++missed;
            // A mitre reaches past the rounded growth only near a corner, by its length at most.
            if (!inside && distance > kGrow * 2.7f && InsidePolygon(grown, p)) ++reachedTooFar;
        });
        EXPECT_EQ(missed, 0);
        EXPECT_EQ(reachedTooFar, 0);
    }
}

TEST(TightMeshTest, UnionAndClippingKeepWhatEachShapeHoldsInsideTheBox) {
    const std::vector<Vec2> bottle = Bottle();
    // The lip is wider than the neck, 0.3 against 0.15 to each side, and rises 0.05 above the
    // bottle's top, so the union has to add area both beside and above the neck.
    const Vec2 lipMin{-0.3f, 0.85f};
    const Vec2 lipMax{0.3f, 1.05f};
    // The lower edge lies far below the bottle, so this box cuts only the sides and, at 1.02, the
    // top of the lip.
    const Vec2 boxMin{-0.45f, -2.0f};
    const Vec2 boxMax{0.45f, 1.02f};
    const RowProfile both =
        RowProfile::OfPolygon(bottle).Union(RowProfile::OfBox(lipMin, lipMax)).Clipped(boxMin, boxMax);
    int missed = 0;
    int outsideBox = 0;
    ForGrid(bottle, 0.2f, [&](Vec2 p) {
        const bool inBox = p.x >= boxMin.x && p.x <= boxMax.x && p.y >= boxMin.y && p.y <= boxMax.y;
        const bool inLip = p.x >= lipMin.x && p.x <= lipMax.x && p.y >= lipMin.y && p.y <= lipMax.y;
        // A point of either shape inside the box must be held. Points in the box but in neither
        // shape are not counted, since a profile may fill gaps in a row.
        if (inBox && (InsidePolygon(bottle, p) || inLip) && !both.Contains(p)) ++missed;
        if (!inBox && both.Contains(p)) ++outsideBox;
    });
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(outsideBox, 0);
    // Clipped at the sides, the body loses 0.05 on each side of its 1.1 of straight height and some
    // of the shoulders; the lip adds a little above the neck.
    EXPECT_LT(both.Area(), RowProfile::OfPolygon(bottle).Area());
}

bool InsideTriangles(const RowProfile::Triangles& mesh, Vec2 p) {
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const std::vector<Vec2> triangle{mesh.positions[mesh.indices[i]], mesh.positions[mesh.indices[i + 1]],
                                         mesh.positions[mesh.indices[i + 2]]};
        if (InsidePolygon(triangle, p)) return true;
    }
    return false;
}

TEST(TightMeshTest, BandsHoldTheProfileInsideTheBoxWithFewTallTriangles) {
    // A finely cut outline: the bottle's corners rounded into many short edges.
    std::vector<Vec2> round;
    constexpr int kPoints = 120;
    for (int i = 0; i < kPoints; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kPoints;
        // An ellipse with half-axes 0.5 and 1, the same extent as the bottle, so one clipping box
        // suits both outlines.
        round.push_back({0.5f * std::cos(a), 1.0f * std::sin(a)});
    }
    struct Case {
        std::string name;
        std::vector<Vec2> outline;
        float push;
        // An upper bound on the triangle count. The ellipse shows what the push buys: at most 40
        // triangles with a push of 0.01, against up to 240 with none.
        std::size_t mostTriangles;
    };
    const std::vector<Case> cases = {
        {"bottle, straight sides merge", Bottle(), 0.01f, 16},
        {"ellipse, a small push", round, 0.01f, 40},
        {"ellipse, no push keeps every row", round, 0.0f, 2 * kPoints},
    };
    // This box cuts into both outlines on all four sides: 0.05 at the left, right and bottom, and
    // 0.01 at the top.
    const Vec2 boxMin{-0.45f, -0.95f};
    const Vec2 boxMax{0.45f, 0.99f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RowProfile profile = RowProfile::OfPolygon(c.outline).Clipped(boxMin, boxMax);
        // The box is passed again although the profile is already clipped, because bands may reach
        // out past the profile and still have to stay within the box.
        const RowProfile::Triangles bands = profile.ToBands(c.push, boxMin, boxMax);
        EXPECT_LE(bands.indices.size() / 3, c.mostTriangles);
        int missed = 0;
        int outsideBox = 0;
        // Counts band points from which the profile is not met by moving sideways either way by
        // twice the push and a hair more: 0.0201 for a push of 0.01, and 0.0001 for none.
        int pushedTooFar = 0;
        ForGrid(c.outline, 0.1f, [&](Vec2 p) {
            const bool inBox = p.x > boxMin.x && p.x < boxMax.x && p.y > boxMin.y && p.y < boxMax.y;
            const bool inBands = InsideTriangles(bands, p);
            if (inBox && profile.Contains(p) && !inBands) ++missed;
            if (!inBox && inBands) ++outsideBox;
            // No farther out than the push, sideways.
            if (inBands && !profile.Contains(p) && !profile.Contains({p.x + 2 * c.push + 1e-4f, p.y}) &&
                !profile.Contains({p.x - 2 * c.push - 1e-4f, p.y}))
                ++pushedTooFar;
        });
        EXPECT_EQ(missed, 0);
        EXPECT_EQ(outsideBox, 0);
        EXPECT_EQ(pushedTooFar, 0);
    }
}

// Four ways to nothing: too few points for a polygon, a box without width, a clipping box beyond
// the shape, and a profile never filled.
TEST(TightMeshTest, DegenerateInputMakesAnEmptyProfile) {
    EXPECT_TRUE(RowProfile::OfPolygon({{0, 0}, {1, 1}}).Empty());
    EXPECT_TRUE(RowProfile::OfBox({0, 0}, {0, 1}).Empty());
    EXPECT_TRUE(RowProfile::OfPolygon(Bottle()).Clipped({2, 2}, {3, 3}).Empty());
    EXPECT_TRUE(RowProfile().ToTriangles().indices.empty());
}

} // namespace
