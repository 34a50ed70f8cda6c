#include "presentation/LiquidRamp.h"

#include "engine/core/Random.h"
#include "engine/render/Texture2D.h"
#include "presentation/BottleAreaCalculationData.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using decant::LiquidRamp;
using Layers = std::vector<LiquidRamp::Layer>;

constexpr engine::Color32 kClear{0, 0, 0, 0};
constexpr engine::Color32 kRed{255, 0, 0, 255};
constexpr engine::Color32 kBlue{0, 0, 255, 255};
// Weights of the test bottle: 125 in all, as a fill line of 100 at 80 percent gives.
constexpr int kCapacity = 125;

// Answers a fixed height whatever it is asked.
class FixedTable : public decant::BottleAreaCalculationData {
public:
    explicit FixedTable(float answer) : _answer(answer) {}
    float GetHeightPercent(float /*percentInData*/, float /*rotatedAngle*/) const override { return _answer; }

private:
    float _answer;
};

// One row of 21 entries, every 0.05 of the fill, each `shift` above the upright fraction.
decant::ResultData ShiftedRow(float shift) {
    decant::ResultData row{0.0f, 0.05f, {}};
    for (int j = 0; j <= 20; ++j)
        row.data.push_back({0.05f * static_cast<float>(j) + shift});
    return row;
}

// Texels [0, red) red, then [red, blue) blue, the rest clear.
std::vector<engine::Color32> Expected(int red, int blue) {
    std::vector<engine::Color32> texels;
    for (int i = 0; i < LiquidRamp::kTextureDataLength; ++i)
        texels.push_back(i < red ? kRed : (i < blue ? kBlue : kClear));
    return texels;
}

class LiquidRampTest : public ::testing::Test {
protected:
    LiquidRampTest() {
        upright.data = {0.0f, 10.0f, {ShiftedRow(0.0f)}};
        // Upright at 0 degrees; 10 degrees clockwise lifts every boundary of the table by 0.06.
        tilted.data = {0.0f, 10.0f, {ShiftedRow(0.0f), ShiftedRow(0.06f)}};
    }

    // The ramp made and drawn over the height range [1, 5].
    LiquidRamp& Ready() {
        ramp.Texture("B");
        ramp.SetHeightRange(1.0f, 5.0f);
        return ramp;
    }
    std::vector<engine::Color32> Texels() {
        const auto pixels = ramp.Texture("B")->Pixels();
        return {pixels.begin(), pixels.end()};
    }

    LiquidRamp ramp;
    decant::BottleAreaCalculationData upright;
    decant::BottleAreaCalculationData tilted;
};

TEST_F(LiquidRampTest, TheRampIsOnePointFilteredColumnMadeOnceAndSharedWithTheBlock) {
    engine::PropertyBlock current;
    current.SetFloat("_Glass", 0.5f);

    ramp.SetupBlock(current, "Bottle");

    const std::shared_ptr<engine::Texture2D> texture = ramp.Texture("Other");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 1);
    EXPECT_EQ(texture->Height(), LiquidRamp::kTextureDataLength);
    EXPECT_EQ(texture->Filter(), engine::FilterMode::Point);
    EXPECT_EQ(texture->Name(), "Bottle.Ramp");
    // The block keeps the renderer's own values and shares the ramp, with its texel count.
    EXPECT_EQ(ramp.Properties().GetTexture("_ColorTex"), texture);
    EXPECT_FLOAT_EQ(ramp.Properties().GetFloat("_ColorTexTexels"), LiquidRamp::kTextureDataLength);
    EXPECT_FLOAT_EQ(ramp.Properties().GetFloat("_Glass"), 0.5f);
}

TEST_F(LiquidRampTest, TheRampListsTheLayersBottomFirstAndFindsTheTop) {
    struct Case {
        std::string what;
        Layers layers;
        int liquid;
        int red, blue; // texels [0, red) red, then [red, blue) blue, the rest clear
        float top;     // fraction of [BottomY, TopY]
        float fill;
    };
    const std::vector<Case> cases = {
        // Boundaries at 0.2 and 0.4: texel i stands for i / 128.
        {"red 25 under blue 25", {{kRed, 25}, {kBlue, 25}, {kClear, 75}}, 50, 26, 52, 52.0f / 127.0f, 0.4f},
        {"empty", {{kClear, 125}}, 0, 0, 0, 0.0f, 0.0f},
        {"zero weight on top", {{kRed, 25}, {kBlue, 0}, {kClear, 100}}, 25, 26, 26, 26.0f / 127, 0.2f},
        // No clear texel at all: the liquid reaches the range's top.
        {"filled to the brim", {{kRed, 100}, {kBlue, 25}, {kClear, 0}}, 125, 103, 128, 1.0f, 1.0f},
    };
    // An upright table draws as no table does.
    const std::vector<const decant::BottleAreaCalculationData*> tables = {&upright, nullptr};
    for (const decant::BottleAreaCalculationData* table : tables) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what + (table ? " with the table" : " without a table"));
            Ready().UpdateTextureColors(c.layers, 0.0f, table);

            EXPECT_EQ(Texels(), Expected(c.red, c.blue));
            EXPECT_FLOAT_EQ(ramp.PositionYOfTopColor(), 1.0f + c.top * 4.0f);
            EXPECT_FLOAT_EQ(LiquidRamp::GetFilledPercent({c.layers, c.liquid, kCapacity}), c.fill);
        }
    }
    EXPECT_EQ(LiquidRamp::GetFilledPercent({{{kRed, 25}}, 25, 0}), 0.0f);
}

TEST_F(LiquidRampTest, BoundariesFollowTheTableInTheDirectionTheBottleTurns) {
    struct Case {
        float angle; // the bottle's own, counter-clockwise positive
        int red, blue;
    };
    const Layers layers = {{kRed, 25}, {kBlue, 25}, {kClear, 75}};
    const std::vector<Case> cases = {
        {0.0f, 26, 52},
        // 10 degrees clockwise: the table's 0.2 and 0.4 become 0.26 and 0.46, drawn at 0.23 and 0.43.
        {350.0f, 30, 56},
        // 5 degrees: halfway between the rows, drawn at 0.215 and 0.415.
        {355.0f, 28, 54},
        // 10 degrees counter-clockwise lies before the table's first row, which is upright.
        {10.0f, 26, 52},
    };
    for (const Case c : cases) {
        SCOPED_TRACE(c.angle);
        Ready().UpdateTextureColors(layers, c.angle, &tilted);
        EXPECT_EQ(Texels(), Expected(c.red, c.blue));
        EXPECT_FLOAT_EQ(ramp.PositionYOfTopColor(), 1.0f + static_cast<float>(c.blue) / 127.0f * 4.0f);
    }
}

TEST_F(LiquidRampTest, EveryTexelTakesTheFirstLayerWhoseTopReachesIt) {
    // A table whose heights fall back halfway: later boundaries may be drawn below earlier ones.
    decant::BottleAreaCalculationData folded;
    folded.data = {0.0f, 10.0f, {{0.0f, 0.25f, {{0.0f}, {0.9f}, {0.1f}, {0.95f}, {1.0f}}}}};
    struct Case {
        std::string what;
        const decant::BottleAreaCalculationData* table;
        float angle;
    };
    // Below a fixed 0.6 the top boundary is drawn at 0.8: the texels above it take the top layer's colour.
    const FixedTable fixed(0.6f);
    const std::vector<Case> cases = {{"upright", &upright, 0.0f},
                                     {"tilted", &tilted, 353.0f},
                                     {"folded", &folded, 0.0f},
                                     {"fixed", &fixed, 0.0f}};
    const Layers layers = {{kRed, 25}, {kBlue, 35}, {{0, 255, 0, 255}, 10}, {kClear, 55}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ready().UpdateTextureColors(layers, c.angle, c.table);
        const std::vector<LiquidRamp::PercentHeight> heights =
            LiquidRamp::GetPercentHeightData(layers, LiquidRamp::GetRotatedAngleInTexture(c.angle), c.table);
        ASSERT_EQ(heights.size(), layers.size());

        const std::vector<engine::Color32> texels = Texels();
        for (int i = 0; i < LiquidRamp::kTextureDataLength; ++i)
            EXPECT_EQ(texels[static_cast<std::size_t>(i)], LiquidRamp::GetColorInListPercent(i, heights))
                << "texel " << i;
    }
    EXPECT_EQ(LiquidRamp::GetColorInListPercent(0, {}), kClear);
}

TEST_F(LiquidRampTest, DrawnBoundariesSitHalfwayBetweenTheTableAndTheUprightFraction) {
    const FixedTable answer(0.6f);
    EXPECT_FLOAT_EQ(LiquidRamp::GetHeightPercent(0.5f, 0.0f, &answer), 0.55f);
    EXPECT_FLOAT_EQ(LiquidRamp::GetHeightPercent(0.5f, 30.0f, nullptr), 0.5f);

    struct Case {
        float angle, table;
    };
    // Clockwise tilts are positive in the table.
    for (const Case c : {Case{0, 0}, Case{30, -30}, Case{179, -179}, Case{181, 179}, Case{330, 30}})
        EXPECT_FLOAT_EQ(LiquidRamp::GetRotatedAngleInTexture(c.angle), c.table) << c.angle;
}

TEST_F(LiquidRampTest, TheSeedStaysWithinTen) {
    for (const std::uint64_t seed : {1u, 2u, 3u, 42u, 1000u}) {
        engine::Random random(seed);
        ramp.SetupRandom(random);
        const float value = ramp.Properties().GetFloat("_Rand100");
        EXPECT_GE(value, 0.0f) << seed;
        EXPECT_LE(value, 10.0f) << seed;
    }
}

TEST_F(LiquidRampTest, CleanFreesTheRampForGoodAndDrawsNothingMore) {
    LiquidRamp& drawn = Ready();
    drawn.SetupBlock({}, "B");
    drawn.UpdateTextureColors({{kRed, 50}, {kClear, 75}}, 0.0f, nullptr);
    const float top = drawn.PositionYOfTopColor();
    const std::weak_ptr<engine::Texture2D> texture = drawn.Texture("B");

    EXPECT_TRUE(drawn.Clean());

    EXPECT_TRUE(texture.expired());
    EXPECT_EQ(drawn.Properties().GetTexture("_ColorTex"), nullptr);
    EXPECT_FLOAT_EQ(drawn.Properties().GetFloat("_ColorTexTexels"), 0.0f);
    EXPECT_EQ(drawn.Texture("B"), nullptr);
    drawn.UpdateTextureColors({{kBlue, 100}, {kClear, 25}}, 0.0f, nullptr);
    EXPECT_EQ(drawn.PositionYOfTopColor(), top);

    // A ramp never made leaves the block alone: the owner's renderer keeps its values.
    LiquidRamp unused;
    EXPECT_FALSE(unused.Clean());
    EXPECT_EQ(unused.Texture("B"), nullptr);
}

} // namespace
