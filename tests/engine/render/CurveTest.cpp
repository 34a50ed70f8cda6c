// Curves: linear between keys, flat outside them, keys in any order, 1 without keys.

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

} // namespace
