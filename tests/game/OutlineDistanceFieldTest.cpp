// The outline's distance field measured once: near the outline it holds exactly what measuring each
// pixel against every edge gives, farther out only the side and the band, on convex, concave and
// rounded outlines, at several bands and pixel sizes.

#include "game/OutlineDistanceField.h"

#include "game/BottleArt.h"
#include "game/BottleShape.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::BottleArt;
using decant::OutlineDistanceField;
using engine::Vec2;

// Walks the four corner arcs counterclockwise from the bottom right, steps + 1 points each, so 8
// steps give 36 points. The straight sides get no points of their own: each is the edge from one
// arc's last point to the next arc's first. steps must be above zero, because the angle is divided
// by it.
std::vector<Vec2> Rounded(float halfWidth, float halfHeight, float radius, int steps) {
    std::vector<Vec2> points;
    const Vec2 corners[] = {{halfWidth - radius, -halfHeight + radius},
                            {halfWidth - radius, halfHeight - radius},
                            {-halfWidth + radius, halfHeight - radius},
                            {-halfWidth + radius, -halfHeight + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= steps; ++i) {
            // Corner 0 sweeps from -90 to 0 degrees, corner 1 from 0 to 90, and so on. With half
            // sizes 0.6 and 1.8 and radius 0.3, corner 0 runs from (0.3, -1.8) to (0.6, -1.5).
            const float a = 1.5707963f * (static_cast<float>(corner) - 1.0f + static_cast<float>(i) / steps);
            points.push_back(corners[corner] + Vec2{std::cos(a), std::sin(a)} * radius);
        }
    }
    return points;
}

TEST(OutlineDistanceFieldTest, NearTheOutlineItIsExactAndFartherOnlyTheSideAndTheBand) {
    const decant::BottleShape shipped =
        decant::BottleShape::Load(std::filesystem::path(DECANT_SOURCE_DIR) / "assets").value();
    struct Case {
        std::string name;
        std::vector<Vec2> outline;
        Vec2 size;
        float pixelsPerUnit;
        float band;
    };
    // In pixels the band is 4 for the square (0.1 * 40), 2.5 for the notch and only 0.74 for the
    // coarse bottle (0.02 * 37), less than one pixel.
    const std::vector<Case> cases = {
        {"square", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {3, 3}, 40, 0.1f},
        // A notch from the top: pixels in it are outside between two inside arms.
        {"notched",
         {{-1, -1}, {1, -1}, {1, 1}, {0.2f, 1}, {0, -0.3f}, {-0.2f, 1}, {-1, 1}},
         {2.5f, 2.5f},
         50,
         0.05f},
        {"rounded", Rounded(0.6f, 1.8f, 0.3f, 8), {1.4f, 4.0f}, 100, 0.03f},
        // The band wider than the shape: every pixel is exact.
        {"rounded, wide band", Rounded(0.6f, 1.8f, 0.3f, 8), {1.4f, 4.0f}, 25, 5.0f},
        {"the shipped bottle", shipped.outline, shipped.size, 100, BottleArt::FieldBand(shipped, 100)},
        {"the shipped bottle, coarse", shipped.outline, shipped.size, 37, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OutlineDistanceField field =
            OutlineDistanceField::Measure(c.outline, BottleArt::Centres(c.size, c.pixelsPerUnit), c.band);
        int exact = 0;
        int far = 0;
        for (int y = 0; y < field.Height(); ++y) {
            for (int x = 0; x < field.Width(); ++x) {
                // Taken at the field's own centre, so both distances start from the same floats
                // and can be compared without a tolerance.
                const float reference = BottleArt::SignedDistance(c.outline, field.Centre(x, y));
                if (std::fabs(reference) <= c.band) {
                    ++exact;
                    ASSERT_EQ(field.At(x, y), reference) << "pixel " << x << ", " << y;
                } else {
                    ++far;
                    ASSERT_EQ(field.At(x, y), std::copysign(c.band, reference)) << "pixel " << x << ", " << y;
                }
            }
        }
        EXPECT_GT(exact, 0);
        // Without both counts a case could pass while testing one branch only. The band of 5 is
        // left out because it leaves no far pixels.
        if (c.band < 1.0f) {
            EXPECT_GT(far, 0) << "the case reaches beyond its band";
        }
    }
}

TEST(OutlineDistanceFieldTest, GivenValuesAreReadBackRowByRowFromTheBottom) {
    // Three columns and two rows need six values, but five are given. Pixel (0, 1) is value 1 * 3
    // + 0, the fourth; pixel (2, 1) would be the sixth and reads as zero.
    const OutlineDistanceField field({{0.0f, 1.0f, 2.0f}, {0.0f, 1.0f}}, {1, 2, 3, 4, 5});
    ASSERT_EQ(field.Width(), 3);
    ASSERT_EQ(field.Height(), 2);
    EXPECT_EQ(field.At(2, 0), 3.0f);
    EXPECT_EQ(field.At(0, 1), 4.0f);
    EXPECT_EQ(field.At(2, 1), 0.0f) << "a missing value";
    EXPECT_EQ(field.Centre(2, 1).x, 2.0f);
}

} // namespace
