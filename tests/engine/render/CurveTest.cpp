// Curves: linear between keys, flat outside them, keys in any order, a step where two share a time,
// 1 without keys.

#include "engine/render/Curve.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(CurveTest, IsLinearBetweenKeysAndFlatOutside) {
    const engine::Curve curve({{1.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 3.0f}});
    struct Case {
        float t;
        float expected;
    };
    const std::vector<Case> cases = {{-0.5f, 1.0f}, {0.0f, 1.0f}, {0.25f, 2.0f}, {0.5f, 3.0f},
                                     {0.75f, 1.5f}, {1.0f, 0.0f}, {4.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(curve.Evaluate(c.t), c.expected);
    }
    EXPECT_FLOAT_EQ(engine::Curve().Evaluate(0.4f), 1.0f);
    EXPECT_FLOAT_EQ(engine::Curve::Constant(2.5f).Evaluate(0.4f), 2.5f);
}

// Two keys at one time make a sharp step: up to the step the first holds, past it the second, and
// keys given out of order still sort so that the step keeps its given order.
TEST(CurveTest, KeysSharingATimeMakeAStep) {
    const engine::Curve curve({{1.0f, 5.0f}, {0.5f, 2.0f}, {0.0f, 2.0f}, {0.5f, 4.0f}});
    struct Case {
        float t;
        float expected;
    };
    const std::vector<Case> cases = {{0.25f, 2.0f}, {0.5f, 2.0f}, {0.5001f, 4.0002f}, {0.75f, 4.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-4f);
    }
}

} // namespace
