/*
 * Tests how a bottle's contents become a 128-texel colour ramp and the values in its renderer's
 * property block. A test changes the bottle, steps the scene so that the frame measures and draws,
 * then reads texels, block values or the texture's version, which tells a redraw from a frame
 * without one. Bottles made by Ready share a height table that leaves upright fills unchanged; the
 * last test swaps in a fixed answer to see what a tilt does.
 */
#include "BottleScene.h"
#include "board/BottleView.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "presentation/BottleAreaCalculationData.h"
#include "support/core/Filled.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using boardtest::BottleScene;
using decant::BottleView;
using decant::ColorData;
using decant::test::Filled;

// Texels are compared for exact equality, so the space above the liquid must be transparent black,
// not just any colour with zero alpha.
constexpr engine::Color32 kClear{0, 0, 0, 0};
constexpr engine::Color32 kRed{255, 0, 0, 255};
constexpr engine::Color32 kBlue{0, 0, 255, 255};

// Answers a fixed height whatever it is asked, and keeps the angle it was last asked about.
class FixedTable : public decant::BottleAreaCalculationData {
public:
    explicit FixedTable(float answer) : _answer(answer) {}
    float GetHeightPercent(float /*percentInData*/, float rotatedAngle) const override {
        askedAngle = rotatedAngle;
        return _answer;
    }

    // Mutable because the overridden query is const and still has to note the angle.
    mutable float askedAngle = 0.0f;

private:
    float _answer;
};

class BottleViewLiquidTest : public BottleScene {
protected:
    BottleViewLiquidTest() {
        // One row, upright: the surface sits at the fill fraction itself.
        decant::ResultData upright{0.0f, 0.05f, {}};
        // Entry j holds 0.05 * j, so the 21 entries run from 0 to 1; entry 8, for example, gives
        // 0.4 for a fill of 0.4.
        for (int j = 0; j <= 20; ++j)
            upright.data.push_back({0.05f * static_cast<float>(j)});
        table.data = {0.0f, 10.0f, {upright}};
    }

    BottleView& Ready(std::vector<ColorData> defaults, engine::Vec3 at = {0, 0, 0}) {
        BottleView& bottle = MakeBottle("B" + std::to_string(++_made), at, std::move(defaults));
        // Set before Init, so the table is in place for the first drawn frame.
        bottle.areaData = &table;
        bottle.Init(&Host());
        return bottle;
    }
    static std::vector<engine::Color32> Texels(BottleView& bottle) {
        // The texels are copied out, so a later redraw cannot change what a test already holds.
        const auto pixels = bottle.Texture2D()->Pixels();
        return {pixels.begin(), pixels.end()};
    }
    // Two equal readings mean that the ramp was not uploaded in between.
    static std::uint64_t Uploads(BottleView& bottle) { return bottle.Texture2D()->PixelVersion(); }
    static float Value(const BottleView& bottle, const char* name) {
        return bottle.spriteRenderer->Properties().GetFloat(name);
    }

    decant::BottleAreaCalculationData table;

private:
    int _made = 0;
};

TEST_F(BottleViewLiquidTest, InitGivesTheGlassItsRampSeedAndValuesThroughItsOwnBlock) {
    BottleView& bottle = MakeBottle("B", {}, {{&red, 25}});
    bottle.Init(&Host());

    EXPECT_TRUE(bottle.Initialized());
    const std::shared_ptr<engine::Texture2D> ramp = bottle.Texture2D();
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(bottle.spriteRenderer->Properties().GetTexture("_ColorTex"), ramp);
    EXPECT_TRUE(bottle.spriteRenderer->Properties().HasProperty("_Rand100"));

    // The first frame measures and draws.
    Step();
    EXPECT_FALSE(bottle.MarkViewDataChanged());
    // At the origin the outline reaches from -2 to 2, and the fill is weight over capacity: 25 /
    // 125 = 0.2.
    EXPECT_FLOAT_EQ(Value(bottle, "_MinY"), -2.0f);
    EXPECT_FLOAT_EQ(Value(bottle, "_MaxY"), 2.0f);
    EXPECT_FLOAT_EQ(Value(bottle, "_FillPercent"), 0.2f);
}

TEST_F(BottleViewLiquidTest, NothingIsDrawnWithoutABoard) {
    BottleView& bottle = MakeBottle("B", {}, {{&red, 25}});
    bottle.Init(nullptr);
    Step(2);
    bottle.UpdateView(true);

    // The mark stays set because no draw has taken the change up, not even the explicit UpdateView
    // call.
    EXPECT_TRUE(bottle.MarkViewDataChanged());
    EXPECT_EQ(bottle.PositionYOfTopColor(), 0.0f);
    EXPECT_FALSE(bottle.spriteRenderer->Properties().HasProperty("_FillPercent"));
}

TEST_F(BottleViewLiquidTest, TheRampIsDrawnFromTheContentsOverTheOutlinesRange) {
    BottleView& bottle = Ready({{&red, 25}, {&blue, 25}}, {1, 3, 0});
    Step();

    // Boundaries at 0.2 and 0.4 of the whole bottle: texel i stands for i / 128.
    const std::vector<engine::Color32> texels = Texels(bottle);
    ASSERT_EQ(texels.size(), 128u);
    for (int i = 0; i < 128; ++i) {
        // The boundaries fall at 0.2 * 128 = 25.6 and 0.4 * 128 = 51.2, so texel 25 is the last
        // red one and texel 51 the last blue one.
        const engine::Color32 expected = i < 26 ? kRed : (i < 52 ? kBlue : kClear);
        EXPECT_EQ(texels[static_cast<std::size_t>(i)], expected) << "texel " << i;
    }
    // The bottle stands at y = 3 and reaches 2 units either way, hence 1 and 5.
    EXPECT_FLOAT_EQ(bottle.BottomY(), 1.0f);
    EXPECT_FLOAT_EQ(bottle.TopY(), 5.0f);
    // The surface is taken from the drawn ramp, not from the exact fill: texel 52, the first clear
    // one, over the 127 steps between the first and last texel gives about 2.64, where 0.4 of the
    // height would give 2.6.
    EXPECT_FLOAT_EQ(bottle.PositionYOfTopColor(), 1.0f + 52.0f / 127.0f * 4.0f);
    EXPECT_EQ(bottle.WaterPlaneCenter(), (engine::Vec3{1, bottle.PositionYOfTopColor(), 0}));
    EXPECT_FLOAT_EQ(Value(bottle, "_FillPercent"), 0.4f);
}

TEST_F(BottleViewLiquidTest, TheRangeFollowsTheTiltedOutline) {
    BottleView& bottle = Ready({{&red, 50}}, {0, 1, 0});
    bottle.transform().SetRotation(engine::Quat::AngleAxis(90.0f, engine::Vec3::Forward()));
    Step();

    // Lying on its side the bottle spans its own width.
    EXPECT_NEAR(bottle.BottomY(), 0.3f, 1e-5f);
    EXPECT_NEAR(bottle.TopY(), 1.7f, 1e-5f);
    EXPECT_FLOAT_EQ(Value(bottle, "_MinY"), bottle.BottomY());
    EXPECT_FLOAT_EQ(Value(bottle, "_MaxY"), bottle.TopY());
}

TEST_F(BottleViewLiquidTest, OnlyNoticeableMovesAndTurnsCostWork) {
    BottleView& bottle = Ready({{&red, 50}});
    Step();
    struct Change {
        std::string what;
        engine::Vec3 move;
        float turn;
        // Measuring shows as a new bottom edge, redrawing as a new upload. A plain move needs only
        // the first, since it shifts the range but leaves the ramp's colours as they are.
        bool measures;
        bool redraws;
    };
    const std::vector<Change> changes = {
        {"half the move tolerance", {0.005f, 0, 0}, 0.0f, false, false},
        {"a turn of 0.4 degrees", {}, 0.4f, false, false},
        {"a move of 0.02", {0, 0.02f, 0}, 0.0f, true, false},
        {"a turn of 0.6 degrees", {}, 0.6f, true, true},
    };
    // One bottle goes through the cases in order and is never put back, so the changes add up:
    // after the last case it is turned 0.4 + 0.6 = 1 degree from its start. Reordering the cases
    // can change the expected results.
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const float bottom = bottle.BottomY();
        const std::uint64_t uploads = Uploads(bottle);
        bottle.transform().Translate(c.move);
        bottle.transform().RotateAround(bottle.BottlePosition(), engine::Vec3::Forward(), c.turn);
        Step();
        EXPECT_EQ(bottle.BottomY() != bottom, c.measures);
        EXPECT_EQ(Uploads(bottle) != uploads, c.redraws);
    }
}

TEST_F(BottleViewLiquidTest, ATurnAcrossZeroDegreesRedraws) {
    BottleView& bottle = Ready({{&red, 50}});
    bottle.transform().SetRotation(engine::Quat::AngleAxis(359.0f, engine::Vec3::Forward()));
    Step();
    const std::uint64_t uploads = Uploads(bottle);

    // Two degrees of real turn, but 358 by plain subtraction: far over the tolerance.
    bottle.transform().SetRotation(engine::Quat::AngleAxis(1.0f, engine::Vec3::Forward()));
    Step();

    EXPECT_EQ(Uploads(bottle), uploads + 1);
}

TEST_F(BottleViewLiquidTest, ManyChangesInOneFrameMakeOneRedrawAtItsEnd) {
    BottleView& bottle = Ready({{&red, 50}});
    Step();
    const std::uint64_t uploads = Uploads(bottle);

    bottle.SetColors(Filled(config, {{&red, 10}}));
    bottle.BuffColors({&blue, 5});
    // This resizes the blue layer just added from 5 to 20, so the contents end at 10 + 20 = 30 of
    // the capacity of 125, a fill of 0.24.
    bottle.SetLastColorWeight(20);
    EXPECT_EQ(Uploads(bottle), uploads);
    Step();

    EXPECT_EQ(Uploads(bottle), uploads + 1);
    EXPECT_FLOAT_EQ(Value(bottle, "_FillPercent"), 30.0f / 125.0f);
}

TEST_F(BottleViewLiquidTest, BottlesWithTheSameContentsDrawIndependently) {
    BottleView& a = Ready({{&red, 50}});
    BottleView& b = Ready({{&red, 50}}, {2, 0, 0});
    Step();

    a.BuffColors({&red, 10});
    Step();

    EXPECT_EQ(Value(a, "_WavePercent"), 1.0f);
    EXPECT_EQ(Value(b, "_WavePercent"), 0.0f);
    EXPECT_NE(a.Texture2D(), b.Texture2D());
    // No Step follows, because ending the buff has to clear the wave at once and not at the next
    // draw.
    a.TriggerOnBufferedDone();
    EXPECT_EQ(Value(a, "_WavePercent"), 0.0f);
}

TEST_F(BottleViewLiquidTest, TheSharedMaterialIsNeverCopiedNorWritten) {
    BottleView& a = Ready({{&red, 50}});
    BottleView& b = Ready({{&blue, 50}}, {2, 0, 0});
    a.Pickup();
    // Lets the lift finish before the pour: 1 unit at 4 units per second is a quarter of a second,
    // or 16 frames of 1/64.
    Step(16);
    a.TransferColor(b);
    ASSERT_TRUE(StepUntil([&] { return !BottleView::HaveAnyBottlePickingUp(); }));

    EXPECT_EQ(a.spriteRenderer->SharedMaterial(), liquid);
    EXPECT_EQ(b.spriteRenderer->SharedMaterial(), liquid);
    EXPECT_EQ(liquid.use_count(), 3); // the fixture and the two glasses
    // Each glass keeps its values in its own property block, so even a whole pour leaves the
    // shared material without any.
    EXPECT_TRUE(liquid->Values().IsEmpty());
}

TEST_F(BottleViewLiquidTest, ACleanedBottleDrawsNothingMoreAndMakesNoNewRamp) {
    BottleView& bottle = Ready({{&red, 50}});
    Step();
    // Held weakly so that the test does not keep the ramp alive itself; it can expire only once
    // the bottle and the property block have both let go.
    const std::weak_ptr<engine::Texture2D> ramp = bottle.Texture2D();

    bottle.Clean();

    EXPECT_TRUE(ramp.expired());
    // Read after Clean: the new colours and the explicit update below must leave this last height
    // as it is.
    const float top = bottle.PositionYOfTopColor();
    bottle.SetColors(Filled(config, {{&blue, 100}}));
    Step();
    bottle.UpdateView(true);
    EXPECT_EQ(bottle.Texture2D(), nullptr);
    EXPECT_EQ(bottle.spriteRenderer->Properties().GetTexture("_ColorTex"), nullptr);
    EXPECT_EQ(bottle.PositionYOfTopColor(), top);
}

TEST_F(BottleViewLiquidTest, TheRampIsDrawnAtTheBottlesTurnWithItsTable) {
    FixedTable answer(0.62f);
    BottleView& bottle = Ready({{&red, 50}});
    // Replaces the table that Ready set; no frame has run yet, so both cases are drawn with the
    // fixed answer.
    bottle.areaData = &answer;

    struct Case {
        float angle, table;
    };
    // Clockwise tilts are positive in the table.
    for (const Case c : {Case{30, -30}, Case{330, 30}}) {
        SCOPED_TRACE(c.angle);
        bottle.transform().SetRotation(engine::Quat::AngleAxis(c.angle, engine::Vec3::Forward()));
        Step();

        EXPECT_NEAR(answer.askedAngle, c.table, 1e-3f);
        // The red top (0.4 of the bottle) is drawn halfway to the table's 0.62: at 0.51, texel 65.
        const std::vector<engine::Color32> texels = Texels(bottle);
        // 0.51 * 128 = 65.28, so texel 65, at about 0.508, is the last one below the surface. Both
        // tilts give the same picture because the table answers 0.62 either way.
        for (int i = 0; i < 128; ++i)
            EXPECT_EQ(texels[static_cast<std::size_t>(i)], i <= 65 ? kRed : kClear) << "texel " << i;
    }
}

} // namespace
