// Authored curves: cubic between keys from their values and per-key tangents, linear where tangents
// are unset, a step for an infinite tangent, flat outside the keys, 1 without keys.

#include "engine/render/AnimationCurve.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::AnimationCurve;
using engine::AnimationCurveKey;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A key is written as time, value, in tangent, out tangent, and {} leaves a tangent unset. A
// segment uses the out tangent of its left key and the in tangent of its right key.
TEST(AnimationCurveTest, EvaluatesTheHermiteSegmentOfTheKeysAroundT) {
    struct Case {
        std::string what;
        std::vector<AnimationCurveKey> keys;
        float t;
        float expected;
    };
    // With flat tangents at a quarter of the span, 3 * 0.25^2 - 2 * 0.25^3 = 0.15625. With slopes
    // 3 and -3 between equal values, each tangent adds 3 * 0.125 at the middle, giving 0.75. Where
    // only one tangent is set, the other takes the segment's slope of 1, so the middle is 0.5 -
    // 0.125 = 0.375.
    const std::vector<Case> cases = {
        {"no tangents: linear", {{0, 0}, {2, 4}}, 0.5f, 1.0f},
        {"no tangents: linear, given out of order", {{2, 4}, {0, 0}, {1, 0}}, 1.5f, 2.0f},
        {"straight tangents: linear", {{0, 0, {}, 1.0f}, {1, 1, 1.0f, {}}}, 0.5f, 0.5f},
        {"flat tangents ease in and out", {{0, 0, {}, 0.0f}, {1, 1, 0.0f, {}}}, 0.25f, 0.15625f},
        // Tangents are per second: the same shape over a 2 s span reads the same at the same fraction.
        {"flat tangents over a longer span", {{0, 0, {}, 0.0f}, {2, 1, 0.0f, {}}}, 0.5f, 0.15625f},
        {"steep tangents overshoot", {{0, 0, {}, 3.0f}, {1, 0, -3.0f, {}}}, 0.5f, 0.75f},
        {"one tangent set, the other straight", {{0, 0, {}, 0.0f}, {1, 1}}, 0.5f, 0.375f},
        {"press dip: halfway down",
         {{0, 1, 0.0f, 0.0f}, {0.1f, 0.9f, 0.0f, 0.0f}, {0.2f, 1, 0.0f, 0.0f}},
         0.05f,
         0.95f},
        {"press dip: at the bottom key",
         {{0, 1, 0.0f, 0.0f}, {0.1f, 0.9f, 0.0f, 0.0f}, {0.2f, 1, 0.0f, 0.0f}},
         0.1f,
         0.9f},
        {"infinite out tangent holds", {{0, 2, {}, kInfinity}, {1, 5}}, 0.99f, 2.0f},
        {"infinite in tangent holds", {{0, 2}, {1, 5, -kInfinity, {}}}, 0.5f, 2.0f},
        {"a step reaches the next key at its time", {{0, 2, {}, kInfinity}, {1, 5}}, 1.0f, 5.0f},
        {"flat before the first key", {{1, 3, 5.0f, 5.0f}, {2, 4}}, -1.0f, 3.0f},
        {"flat after the last key", {{1, 3}, {2, 4, 5.0f, 5.0f}}, 9.0f, 4.0f},
        {"keys sharing a time make a step", {{0, 0}, {1, 1}, {1, 7}, {2, 7}}, 1.5f, 7.0f},
        {"a single key is constant", {{0.5f, 2.5f, 1.0f, 1.0f}}, 3.0f, 2.5f},
        {"no keys is 1", {}, 0.3f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tolerance allows for float rounding in the cubic.
        EXPECT_NEAR(AnimationCurve(c.keys).Evaluate(c.t), c.expected, 1e-6f);
    }
}

TEST(AnimationCurveTest, LengthIsTheLastKeyTime) {
    // The keys are given out of order, so the length has to be the greatest time, not the time of
    // the key passed last.
    EXPECT_FLOAT_EQ(AnimationCurve({{0.2f, 1}, {0, 1}, {0.1f, 0.9f}}).Length(), 0.2f);
    EXPECT_FLOAT_EQ(AnimationCurve().Length(), 0.0f);
}

} // namespace
