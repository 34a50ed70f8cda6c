// Gradients: colour and alpha keys, linear between keys, flat outside them, keys in any order.

#include "engine/render/Gradient.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::Color;

void ExpectColorNear(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

TEST(GradientTest, MixesColourAndAlphaKeysSeparately) {
    const Color red{1, 0, 0, 1};
    const Color blue{0, 0, 1, 1};
    // Given out of order, and with the colour keys' own alpha to be ignored.
    const engine::Gradient gradient({{1.0f, {0, 0, 1, 0.2f}}, {0.0f, red}}, {{0.5f, 1.0f}, {1.0f, 0.0f}});
    struct Case {
        float t;
        Color expected;
    };
    const std::vector<Case> cases = {
        {-1.0f, {1, 0, 0, 1}},         // clamped to 0
        {0.0f, {1, 0, 0, 1}},          //
        {0.25f, {0.75f, 0, 0.25f, 1}}, // alpha flat before its first key
        {0.5f, {0.5f, 0, 0.5f, 1}},    //
        {0.75f, {0.25f, 0, 0.75f, 0.5f}},
        {1.0f, {blue.r, blue.g, blue.b, 0}},
        {2.0f, {0, 0, 1, 0}}, // clamped to 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectColorNear(gradient.Evaluate(c.t), c.expected);
    }
}

TEST(GradientTest, WithoutKeysIsOpaqueWhite) {
    const engine::Gradient gradient;
    EXPECT_TRUE(gradient.IsWhite());
    ExpectColorNear(gradient.Evaluate(0.3f), Color::White());
    const engine::Gradient onlyAlpha({}, {{0.0f, 0.5f}});
    EXPECT_FALSE(onlyAlpha.IsWhite());
    ExpectColorNear(onlyAlpha.Evaluate(0.9f), {1, 1, 1, 0.5f});
}

} // namespace
