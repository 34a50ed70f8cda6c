/*
 * Checks that BoundPoints turns its local outline into the span of world heights it covers,
 * following the object's placement, and gives no range without points.
 */
#include "presentation/BoundPoints.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

namespace {

using decant::BoundPoints;

TEST(BoundPointsTest, TheWorldRangeFollowsTheObjectsPlaceTurnAndScale) {
    engine::Scene scene;
    engine::GameObject& parent = scene.CreateGameObject("Board");
    parent.transform().SetPosition({0, 10, 0});
    engine::GameObject& object = scene.CreateGameObject("Bottle", &parent.transform());
    auto& bounds =
        object.AddComponent<BoundPoints>(std::vector<engine::Vec2>{{-1, -2}, {1, -2}, {1, 2}, {-1, 2}});
    object.transform().SetLocalPosition({3, 1, 0});

    struct Case {
        float degrees;
        engine::Vec3 scale;
        float min, max;
    };
    // The object's origin is at height 10 + 1 = 11. Unturned, y from -2 to 2 gives 9 to 13. Turned
    // by 90 degrees, x from -1 to 1 becomes the height, giving 10 to 12. A y scale of 0.5 halves
    // the reach to 1, again 10 to 12.
    const Case cases[] = {
        {0, {1, 1, 1}, 9, 13},
        {90, {1, 1, 1}, 10, 12},   // on its side: its width
        {180, {1, 1, 1}, 9, 13},   // upside down: the same span
        {0, {1, 0.5f, 1}, 10, 12}, // squashed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        object.transform().SetLocalRotation(engine::Quat::AngleAxis(c.degrees, engine::Vec3::Forward()));
        object.transform().SetLocalScale(c.scale);
        const auto range = bounds.WorldYRange(object.transform());
        // The transform is set anew for each case, so a range remembered from an earlier call
        // would fail here.
        ASSERT_TRUE(range.has_value());
        EXPECT_NEAR(range->min, c.min, 1e-5f);
        EXPECT_NEAR(range->max, c.max, 1e-5f);
    }
}

TEST(BoundPointsTest, NoPointsNoRange) {
    engine::Scene scene;
    engine::GameObject& object = scene.CreateGameObject("Bottle");
    auto& bounds = object.AddComponent<BoundPoints>();

    EXPECT_FALSE(bounds.WorldYRange(object.transform()).has_value());
    EXPECT_TRUE(bounds.Points().empty());
}

} // namespace
