#include "core/PourAccounting.h"

#include "BottleScene.h"
#include "core/BottleContents.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using decant::BottleContents;
using decant::ColorData;
using decant::PourAccounting;

class PourAccountingTest : public coretest::BottleScene {
protected:
    // Coloured layers, then the blank rest of the 125 capacity.
    static std::vector<ColorData> Filled(std::vector<ColorData> layers) {
        int liquid = 0;
        for (const auto& l : layers)
            liquid += l.weight;
        layers.emplace_back(nullptr, 125 - liquid);
        return layers;
    }

    BottleContents source{config};
    engine::CapturingLogSink log;
};

TEST_F(PourAccountingTest, MovesTheTopLayerUpToTheTargetsFreeRoom) {
    struct Case {
        std::string what;
        std::vector<ColorData> source;
        std::vector<ColorData> target;
        int amount;
        std::vector<ColorData> sourceAfter;
        std::vector<ColorData> targetAfter;
    };
    const std::vector<Case> cases = {
        {"free room 30 of a top layer of 50: 20 stay", Filled({{&blue, 25}, {&red, 50}}),
         Filled({{&red, 70}}), 30, Filled({{&blue, 25}, {&red, 20}}), Filled({{&red, 100}})},
        {"free room 60: all 50 go and the layer is removed", Filled({{&blue, 25}, {&red, 50}}),
         Filled({{&red, 40}}), 50, Filled({{&blue, 25}}), Filled({{&red, 90}})},
        {"into an empty bottle", Filled({{&red, 25}}), Filled({}), 25, Filled({}), Filled({{&red, 25}})},
        {"onto another colour", Filled({{&red, 25}}), Filled({{&blue, 50}}), 25, Filled({}),
         Filled({{&blue, 50}, {&red, 25}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        source.SetColors(c.source);
        decant::BottleView& target = MakeReadyBottle("Target", {});
        target.SetColors(c.target);

        std::optional<PourAccounting> pour = PourAccounting::Start(source, target, "Test");
        ASSERT_TRUE(pour);
        EXPECT_EQ(pour->Amount(), c.amount);
        for (const float p : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            pour->Step(p);
            EXPECT_EQ(Sum(source.Colors()), 125) << "p " << p;
            EXPECT_EQ(Sum(target.CurrentColorsData()), 125) << "p " << p;
        }
        pour->RemoveEmptiedLayer();

        EXPECT_EQ(source.Colors(), c.sourceAfter);
        EXPECT_EQ(target.CurrentColorsData(), c.targetAfter);
        EXPECT_EQ(pour->Delivered(), c.amount);
        EXPECT_EQ(pour->FinalBlankWeight(), c.sourceAfter.back().weight);
        EXPECT_EQ(target.AddingWeight(), 0);
        EXPECT_FALSE(target.Receiving());
    }
}

TEST_F(PourAccountingTest, StartPromisesTheAmountToTheTarget) {
    source.SetColors(Filled({{&red, 50}}));
    decant::BottleView& target = MakeReadyBottle("Target", {});
    target.SetColors(Filled({{&red, 70}}));

    std::optional<PourAccounting> pour = PourAccounting::Start(source, target, "Test");

    ASSERT_TRUE(pour);
    EXPECT_TRUE(target.Receiving());
    EXPECT_EQ(target.ReceivingColorObject(), &red);
    EXPECT_EQ(target.AddingWeight(), 30);
    EXPECT_EQ(target.FreeWeightCanBuff(), 0);
    EXPECT_TRUE(target.IsFull());
    EXPECT_EQ(pour->StartWeight(), 50);
    EXPECT_EQ(pour->FinalWeight(), 20);
    EXPECT_EQ(pour->FinalBlankWeight(), 75 + 30);
    // Nothing has moved yet.
    EXPECT_EQ(source.Colors(), Filled({{&red, 50}}));
    EXPECT_EQ(target.CurrentColorsData(), Filled({{&red, 70}}));
}

TEST_F(PourAccountingTest, TwoPoursIntoOneTargetClaimOnlyWhatIsLeft) {
    BottleContents second(config);
    source.SetColors(Filled({{&red, 20}}));
    second.SetColors(Filled({{&red, 50}}));
    decant::BottleView& target = MakeReadyBottle("Target", {});
    target.SetColors(Filled({{&red, 50}}));

    std::optional<PourAccounting> first = PourAccounting::Start(source, target, "Test");
    std::optional<PourAccounting> other = PourAccounting::Start(second, target, "Test");
    ASSERT_TRUE(first && other);
    EXPECT_EQ(first->Amount(), 20);
    EXPECT_EQ(other->Amount(), 30);

    first->Step(0.5f);
    other->Step(0.5f);
    first->Step(1.0f);
    EXPECT_TRUE(target.Receiving());
    other->Step(1.0f);

    EXPECT_FALSE(target.Receiving());
    EXPECT_EQ(target.CurrentColorsData(), Filled({{&red, 100}}));
    EXPECT_EQ(second.Colors(), Filled({{&red, 20}}));
}

TEST_F(PourAccountingTest, HalfwayRoundsTheSourceLayerHalfToEven) {
    // 25 to move: at p = 0.5 the source is at 12.5, which goes to 12, so 13 have arrived.
    source.SetColors(Filled({{&red, 25}}));
    decant::BottleView& target = MakeReadyBottle("Target", {});
    target.SetColors(Filled({}));
    std::optional<PourAccounting> pour = PourAccounting::Start(source, target, "Test");
    ASSERT_TRUE(pour);

    EXPECT_EQ(pour->Step(0.0f), 0);
    EXPECT_EQ(pour->Step(0.5f), 13);

    EXPECT_EQ(source.LastColorWeight(), 12);
    EXPECT_EQ(target.LastColorWeight(), 13);
    EXPECT_EQ(target.AddingWeight(), 12);
}

TEST_F(PourAccountingTest, ProgressIsClampedAndStepsNeverMoveTwice) {
    source.SetColors(Filled({{&red, 40}}));
    decant::BottleView& target = MakeReadyBottle("Target", {});
    target.SetColors(Filled({}));
    std::optional<PourAccounting> pour = PourAccounting::Start(source, target, "Test");
    ASSERT_TRUE(pour);

    EXPECT_EQ(pour->Step(-1.0f), 0);
    EXPECT_EQ(pour->Step(0.5f), 20);
    EXPECT_EQ(pour->Step(0.5f), 0);
    EXPECT_EQ(pour->Step(7.0f), 20);
    EXPECT_EQ(pour->Step(1.0f), 0);
    EXPECT_EQ(target.LastColorWeight(), 40);
}

TEST_F(PourAccountingTest, FirstStepOntoAnotherColourInsertsAnEmptyLayerThatGrows) {
    source.SetColors(Filled({{&red, 20}}));
    decant::BottleView& target = MakeReadyBottle("Target", {});
    target.SetColors(Filled({{&blue, 25}}));
    std::optional<PourAccounting> pour = PourAccounting::Start(source, target, "Test");
    ASSERT_TRUE(pour);

    pour->Step(0.0f);
    EXPECT_EQ(target.CurrentColorsData(), Filled({{&blue, 25}, {&red, 0}}));
    pour->Step(0.5f);
    EXPECT_EQ(target.CurrentColorsData(), Filled({{&blue, 25}, {&red, 10}}));
}

TEST_F(PourAccountingTest, RefusalsAreLoggedAndChangeNothing) {
    struct Case {
        std::string what;
        std::vector<ColorData> source;
        std::vector<ColorData> target;
        int targetPromise;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"full target", Filled({{&red, 25}}), Filled({{&red, 99}}), 0,
         "Target Bottle Is Full, Cannot Buff to it!"},
        {"target full of promises", Filled({{&red, 25}}), Filled({{&red, 50}}), 49,
         "Target Bottle Is Full, Cannot Buff to it!"},
        {"source without colour", Filled({}), Filled({}), 0, "Source Bottle Has No Color, Cannot Transfer!"},
        {"source with no list at all", {}, Filled({}), 0, "Source Bottle Has No Color, Cannot Transfer!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        source.SetColors(c.source);
        decant::BottleView& target = MakeReadyBottle("Target", {});
        target.SetColors(c.target);
        target.SetAddingWeight(c.targetPromise);

        EXPECT_FALSE(PourAccounting::Start(source, target, "Test"));

        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message));
        EXPECT_EQ(source.Colors(), c.source);
        EXPECT_EQ(target.CurrentColorsData(), c.target);
        EXPECT_EQ(target.AddingWeight(), c.targetPromise);
        EXPECT_EQ(target.ReceivingColorObject(), nullptr);
    }
}

} // namespace
