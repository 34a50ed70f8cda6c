/*
 * Pins down the arithmetic of one bottle's layer list. A list runs from the bottom coloured layer
 * up to a blank last record that holds the remaining weight, so its sum stays at the capacity
 * while liquid is added. Tests load a list with SetColors, then query or change it and compare
 * with lists built by Filled. Weight promised by a pour is kept beside the list and reduces the
 * free room without altering a layer.
 */
#include "core/BottleContents.h"

#include "core/BottleConfig.h"
#include "core/ColorObject.h"
#include "support/core/Filled.h"
#include "support/core/QuickBottleConfig.h"

#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace {

using decant::BottleContents;
using decant::ColorData;
using decant::ColorObject;
using decant::test::Filled;

// Fill line 100, capacity 125, head space 25.
class BottleContentsTest : public ::testing::Test {
protected:
    static int Sum(const std::vector<ColorData>& list) {
        return std::accumulate(list.begin(), list.end(), 0,
                               [](int s, const ColorData& c) { return s + c.weight; });
    }

    decant::test::QuickBottleConfig config;
    ColorObject red{"Red"}, blue{"Blue"}, green{"Green"};
};

TEST_F(BottleContentsTest, QueriesFollowTheCapacityModel) {
    struct Case {
        std::string what;
        std::vector<ColorData> list;
        int adding;
        bool isFull;
        bool isEmpty;
        int colorCount;
        int free;
        bool completed;
        const ColorObject* last;
    };
    // Free room is the blank weight less the head space and the promised weight: red 50 with 49
    // promised gives 75 - 25 - 49 = 1. One unit of room already counts as full, and one unit of
    // liquid still counts as empty. Completion looks at the colours of the layers, so red split in
    // two passes while a blue layer of weight 0 on top fails. With no list there is no blank
    // weight, giving 0 - 25 = -25: full, yet not empty.
    const std::vector<Case> cases = {
        {"new bottle 25 + 25 + 50", Filled(config, {{&red, 25}, {&blue, 25}, {&green, 50}}), 0, true, false,
         3, 0, false, &green},
        {"99 of 100: one unit of room is full", Filled(config, {{&red, 99}}), 0, true, false, 1, 1, false,
         &red},
        {"98 of 100: two units of room", Filled(config, {{&red, 98}}), 0, false, false, 1, 2, false, &red},
        {"one unit is empty", Filled(config, {{&red, 1}}), 0, false, true, 1, 99, false, &red},
        {"two units are not empty", Filled(config, {{&red, 2}}), 0, false, false, 1, 98, false, &red},
        {"only the blank layer", Filled(config, {}), 0, false, true, 0, 100, false, nullptr},
        {"one colour to the line", Filled(config, {{&red, 100}}), 0, true, false, 1, 0, true, &red},
        {"zero-weight layer on top", Filled(config, {{&red, 100}, {&blue, 0}}), 0, true, false, 2, 0, false,
         &blue},
        {"one colour split in two records", Filled(config, {{&red, 60}, {&red, 40}}), 0, true, false, 2, 0,
         true, &red},
        {"two colours to the line", Filled(config, {{&red, 60}, {&blue, 40}}), 0, true, false, 2, 0, false,
         &blue},
        {"into the head space", Filled(config, {{&red, 110}}), 0, true, false, 1, -10, true, &red},
        {"promised weight takes room", Filled(config, {{&red, 50}}), 49, true, false, 1, 1, false, &red},
        {"promised weight leaves room", Filled(config, {{&red, 50}}), 48, false, false, 1, 2, false, &red},
        {"no list yet", {}, 0, true, false, 0, -25, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BottleContents contents(config);
        contents.SetColors(c.list);
        contents.SetAddingWeight(c.adding);

        EXPECT_EQ(contents.IsFull(), c.isFull);
        EXPECT_EQ(contents.IsEmpty(), c.isEmpty);
        EXPECT_EQ(contents.ColorCount(), c.colorCount);
        EXPECT_EQ(contents.FreeWeightCanBuff(), c.free);
        EXPECT_EQ(contents.Completed(), c.completed);
        EXPECT_EQ(contents.LastColorObject(), c.last);
        EXPECT_EQ(contents.Receiving(), c.adding > 0);
    }
}

TEST_F(BottleContentsTest, FullPercentIsLiquidOverTheFillLine) {
    BottleContents contents(config);
    contents.SetColors(Filled(config, {{&red, 25}, {&blue, 50}}));
    // The divisor is the fill line of 100, not the capacity of 125, so 75 units give 0.75, and 110
    // units pass 1 without being clamped.
    EXPECT_FLOAT_EQ(contents.CurrentFullPercent(), 0.75f);
    contents.SetColors(Filled(config, {{&red, 110}}));
    EXPECT_FLOAT_EQ(contents.CurrentFullPercent(), 1.1f);
}

TEST_F(BottleContentsTest, TopLayerAndBlankLayerAreFoundFromTheEnd) {
    BottleContents contents(config);
    contents.SetColors(Filled(config, {{&red, 25}, {&blue, 0}}));

    ASSERT_NE(contents.LastColor(), nullptr);
    // A layer of weight 0 still counts as the top layer, which is what lets a pour insert it first
    // and grow it afterwards.
    EXPECT_EQ(*contents.LastColor(), ColorData(&blue, 0));
    EXPECT_EQ(contents.LastColorIndex(), 1);
    EXPECT_EQ(contents.LastColorWeight(), 0);
    ASSERT_NE(contents.LastTransparentColor(), nullptr);
    EXPECT_EQ(contents.LastTransparentColor()->weight, 100);

    contents.SetColors(Filled(config, {}));
    EXPECT_EQ(contents.LastColor(), nullptr);
    EXPECT_EQ(contents.LastColorIndex(), -1);
    EXPECT_EQ(contents.LastColorWeight(), 0);
    // With just the blank record there is no coloured layer to write to, so the call reports false
    // and must not put the 5 into the blank.
    EXPECT_FALSE(contents.SetLastColorWeight(5));
    EXPECT_EQ(contents.Colors(), Filled(config, {}));
}

TEST_F(BottleContentsTest, DefaultListFitsBelowTheFillLine) {
    struct Case {
        std::string what;
        std::vector<ColorData> defaults;
        std::vector<int> weights; // the coloured layers after fitting
    };
    // Lists above the line are scaled to 100 in whole units, and units lost by rounding down go to
    // the largest remainders. Red 100 and blue 1 scale to 99.01 and 0.99; the whole parts sum to
    // 99, and blue has the larger remainder, so the result is 99 and 1. Equal remainders favour
    // the earlier layer: three times 33.33 gives 34, 33, 33.
    const std::vector<Case> cases = {
        {"fits as it is", {{&red, 25}, {&blue, 25}, {&green, 50}}, {25, 25, 50}},
        {"no layers", {}, {}},
        {"exactly the fill line", {{&red, 100}}, {100}},
        {"zero-weight layer kept", {{&red, 0}, {&blue, 50}}, {0, 50}},
        {"halves", {{&red, 60}, {&blue, 60}}, {50, 50}},
        {"thirds: the lost unit goes to the first", {{&red, 50}, {&blue, 50}, {&green, 50}}, {34, 33, 33}},
        {"the largest remainder gets the unit", {{&red, 100}, {&blue, 1}}, {99, 1}},
        {"one heavy layer", {{&red, 200}}, {100}},
        {"negative weight reads as 0", {{&red, -10}, {&blue, 40}}, {0, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ColorData> list = BottleContents::DefaultList(config, c.defaults);

        ASSERT_EQ(list.size(), c.defaults.size() + 1);
        for (std::size_t i = 0; i < c.weights.size(); ++i) {
            EXPECT_EQ(list[i].colorObject, c.defaults[i].colorObject);
            EXPECT_EQ(list[i].weight, c.weights[i]);
        }
        EXPECT_TRUE(list.back().IsBlank());
        EXPECT_EQ(Sum(list), 125);
    }
}

TEST_F(BottleContentsTest, ScaledDefaultsNeverPassTheFillLineAndKeepTheirOrder) {
    // Many awkward sums: each scaled list fills exactly to the line, and a heavier default never
    // ends up lighter than a lighter one.
    for (int a = 1; a <= 120; a += 7) {
        for (int b = 1; b <= 120; b += 11) {
            const std::vector<ColorData> defaults = {{&red, a}, {&blue, b}, {&green, 37}};
            const std::vector<ColorData> list = BottleContents::DefaultList(config, defaults);
            const int liquid = Sum(list) - list.back().weight;
            SCOPED_TRACE(testing::Message() << a << " + " << b << " + 37");
            // Small sums such as 1 + 1 + 37 = 39 must pass through unscaled; larger ones must land
            // on 100 with no unit lost to rounding.
            EXPECT_EQ(liquid, std::min(a + b + 37, 100));
            EXPECT_EQ(Sum(list), 125);
            for (std::size_t i = 0; i < 3; ++i) {
                for (std::size_t j = 0; j < 3; ++j) {
                    // Equal defaults are left out because a spare unit may make one of them
                    // heavier by one.
                    if (defaults[i].weight > defaults[j].weight) {
                        EXPECT_GE(list[i].weight, list[j].weight);
                    }
                }
            }
        }
    }
}

TEST_F(BottleContentsTest, BuffColorsGrowsTheTopOrInsertsBelowTheBlank) {
    struct Case {
        std::string what;
        std::vector<ColorData> before;
        ColorData poured;
        std::vector<ColorData> after;
    };
    // Whatever the coloured layers gain is taken from the blank record: red 25 + 10 = 35 leaves 65
    // of the former 75. The colour is compared with the top layer alone, so red under blue does
    // not grow and a second red layer appears instead.
    const std::vector<Case> cases = {
        {"same colour on top grows it",
         Filled(config, {{&blue, 25}, {&red, 25}}),
         {&red, 10},
         Filled(config, {{&blue, 25}, {&red, 35}})},
        {"another colour on top gets a new layer",
         Filled(config, {{&red, 25}, {&blue, 25}}),
         {&red, 10},
         Filled(config, {{&red, 25}, {&blue, 25}, {&red, 10}})},
        {"into an empty bottle", Filled(config, {}), {&red, 10}, Filled(config, {{&red, 10}})},
        {"zero weight of a new colour inserts an empty layer",
         Filled(config, {{&blue, 25}}),
         {&red, 0},
         Filled(config, {{&blue, 25}, {&red, 0}})},
        {"zero weight of the top colour changes nothing",
         Filled(config, {{&red, 25}}),
         {&red, 0},
         Filled(config, {{&red, 25}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BottleContents contents(config);
        contents.SetColors(c.before);

        EXPECT_TRUE(contents.BuffColors(c.poured));

        EXPECT_EQ(contents.Colors(), c.after);
    }
}

TEST_F(BottleContentsTest, AnInsertedEmptyLayerGrowsWithTheRestOfThePour) {
    BottleContents contents(config);
    contents.SetColors(Filled(config, {{&blue, 25}}));

    // The zero-weight call makes red the top layer, so the next two find their own colour and grow
    // it: 0 + 4 + 6 = 10 in one layer.
    contents.BuffColors({&red, 0});
    contents.BuffColors({&red, 4});
    contents.BuffColors({&red, 6});

    EXPECT_EQ(contents.Colors(), Filled(config, {{&blue, 25}, {&red, 10}}));
}

TEST_F(BottleContentsTest, BuffColorsRefusesWithoutABlankLayerOrGivenABlankRecord) {
    BottleContents contents(config);
    EXPECT_FALSE(contents.BuffColors({&red, 10}));
    EXPECT_TRUE(contents.Colors().empty());

    contents.SetColors(Filled(config, {{&red, 25}}));
    // A record without a colour is refused even though the bottle has room for 10.
    EXPECT_FALSE(contents.BuffColors({nullptr, 10}));
    EXPECT_EQ(contents.Colors(), Filled(config, {{&red, 25}}));
}

TEST_F(BottleContentsTest, RemoveColorAtNeverRemovesTheBlankLayer) {
    BottleContents contents(config);
    contents.SetColors(Filled(config, {{&red, 25}, {&blue, 0}}));

    // Index 2 is the blank record and 7 lies past the end; both calls must leave the three records
    // alone.
    contents.RemoveColorAt(2);
    contents.RemoveColorAt(7);
    EXPECT_EQ(contents.Colors().size(), 3u);

    // The removed layer weighs 0, so the remaining list still sums to the capacity.
    contents.RemoveColorAt(1);
    EXPECT_EQ(contents.Colors(), Filled(config, {{&red, 25}}));
}

} // namespace
