/*
 * Checks the record for one layer of a bottle: a pointer to a shared colour plus a weight, where a
 * null pointer marks the blank layer. Colour conversion, text form, cloning and equality all work
 * from these two values. The record does not own its colour, so the tests keep the colour objects
 * alive beside it.
 */
#include "core/ColorData.h"

#include "core/ColorObject.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using decant::ColorData;
using decant::ColorObject;

TEST(ColorDataTest, ColorIsEightBitChannelsClampedAndRoundedHalfToEven) {
    struct Case {
        std::string what;
        float channel;
        int byte;
    };
    // A channel is clamped to 0..1, multiplied by 255 and rounded to the nearest integer, ties
    // going to the even one. NaN needs its own rule because converting it to an integer has no
    // defined result.
    const std::vector<Case> cases = {
        {"zero", 0.0f, 0},
        {"one", 1.0f, 255},
        {"127.5 goes to the even 128", 0.5f, 128},
        {"2.5 goes to the even 2", 2.5f / 255.0f, 2},
        {"3.5 goes to the even 4", 3.5f / 255.0f, 4},
        {"63.75 rounds up", 0.25f, 64},
        {"191.25 rounds down", 0.75f, 191},
        {"below 0 clamps", -0.2f, 0},
        {"above 1 clamps", 1.7f, 255},
        {"NaN reads as 0", std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same value in every channel, so a channel mix-up cannot hide.
        const ColorObject color("C", {c.channel, c.channel, c.channel, c.channel});
        const engine::Color32 expected{static_cast<std::uint8_t>(c.byte), static_cast<std::uint8_t>(c.byte),
                                       static_cast<std::uint8_t>(c.byte), static_cast<std::uint8_t>(c.byte)};

        EXPECT_EQ(ColorData(&color, 10).Color(), expected);
    }
}

TEST(ColorDataTest, ChannelsKeepTheirPlaces) {
    // Each channel has its own value, so two swapped channels would give a different result.
    const ColorObject color("C", {1.0f, 0.5f, 0.0f, 0.25f});
    EXPECT_EQ(ColorData(&color, 1).Color(), (engine::Color32{255, 128, 0, 64}));
}

TEST(ColorDataTest, BlankLayerIsTransparentBlack) {
    const ColorData blank(nullptr, 25);
    EXPECT_TRUE(blank.IsBlank());
    EXPECT_EQ(blank.Color(), (engine::Color32{0, 0, 0, 0}));
}

TEST(ColorDataTest, ToStringIsNameArrowWeight) {
    const ColorObject red("Red", {1, 0, 0, 1});
    struct Case {
        ColorData layer;
        std::string text;
    };
    // Weight 0 and negative weights are printed as they stand, and a blank layer has no colour to
    // take a name from, so it prints Null.
    const std::vector<Case> cases = {
        {{&red, 25}, "Red=>25"},
        {{nullptr, 25}, "Null=>25"},
        {{&red, 0}, "Red=>0"},
        {{&red, -3}, "Red=>-3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.layer.ToString(), c.text);
    }
}

TEST(ColorDataTest, CloneSharesTheColourAndStandsAlone) {
    const ColorObject red("Red");
    const ColorData original(&red, 25);

    // The clone copies the pointer, not the colour object, and has a weight of its own, so the
    // original stays at 25.
    ColorData clone = original.Clone();
    clone.weight = 7;

    EXPECT_EQ(clone.colorObject, &red);
    EXPECT_EQ(original.weight, 25);
}

TEST(ColorDataTest, EqualityIsColourIdentityAndWeight) {
    // Two palette entries with the same RGBA are still two colours.
    const ColorObject red("Red", {1, 0, 0, 1});
    const ColorObject alsoRed("Red", {1, 0, 0, 1});

    EXPECT_EQ(ColorData(&red, 5), ColorData(&red, 5));
    EXPECT_NE(ColorData(&red, 5), ColorData(&alsoRed, 5));
    EXPECT_NE(ColorData(&red, 5), ColorData(&red, 6));
    EXPECT_EQ(ColorData(nullptr, 5), ColorData(nullptr, 5));
}

} // namespace
