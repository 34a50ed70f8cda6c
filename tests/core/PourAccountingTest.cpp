/*
 * Checks the bookkeeping of a pour without views or frames: which weight is promised, how it moves
 * as progress rises from 0 to 1, and when a pour is refused. Start takes the top layer of the
 * source, claims what fits in the target, and returns an empty optional on refusal. Step then sets
 * the source layer from the progress and passes the difference to the target, lowering the promise
 * by the same amount. RemoveEmptiedLayer comes after the last step and drops a source layer that
 * has reached 0.
 */
#include "core/PourAccounting.h"

#include "core/BottleConfig.h"
#include "core/BottleContents.h"
#include "core/ColorObject.h"
#include "core/PourTarget.h"
#include "engine/core/Log.h"
#include "support/core/Filled.h"
#include "support/core/QuickBottleConfig.h"

#include <deque>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

using decant::BottleContents;
using decant::ColorData;
using decant::PourAccounting;
using decant::test::Filled;

// A target bottle made of contents alone: what a pour sees of the bottle it fills.
class ContentsTarget : public decant::PourTarget {
public:
    explicit ContentsTarget(const decant::BottleConfig& config) : _contents(config) {}

    void SetColors(std::vector<ColorData> colors) { _contents.SetColors(std::move(colors)); }
    const std::vector<ColorData>& CurrentColorsData() const { return _contents.Colors(); }
    int LastColorWeight() const { return _contents.LastColorWeight(); }
    bool Receiving() const { return _contents.Receiving(); }
    const decant::ColorObject* ReceivingColorObject() const { return _receiving; }

    bool IsFull() const override { return _contents.IsFull(); }
    int FreeWeightCanBuff() const override { return _contents.FreeWeightCanBuff(); }
    int AddingWeight() const override { return _contents.AddingWeight(); }
    void SetAddingWeight(int weight) override { _contents.SetAddingWeight(weight); }
    // Stored and nothing more, so a null after a refused Start shows that the pour named no colour
    // to the target.
    void SetReceivingColorObject(const decant::ColorObject* colorObject) override {
        _receiving = colorObject;
    }
    void BuffColors(const ColorData& colorData) override { _contents.BuffColors(colorData); }

private:
    BottleContents _contents;
    const decant::ColorObject* _receiving = nullptr;
};

class PourAccountingTest : public ::testing::Test {
protected:
    // A deque keeps its elements in place when it grows at the end, so references handed out
    // earlier in a test stay valid.
    ContentsTarget& MakeTarget() { return targets.emplace_back(config); }

    static int Sum(const std::vector<ColorData>& list) {
        return std::accumulate(list.begin(), list.end(), 0,
                               [](int s, const ColorData& c) { return s + c.weight; });
    }

    // Declared before the source, which is built from it and so needs it to exist first.
    decant::test::QuickBottleConfig config; // fill line 100 in a capacity of 125
    decant::ColorObject red{"Red", {1, 0, 0, 1}}, blue{"Blue", {0, 0, 1, 1}};
    BottleContents source{config};
    std::deque<ContentsTarget> targets;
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
    // The amount is the smaller of the top layer and the free room: min(50, 100 - 70) = 30 leaves
    // 20, while min(50, 100 - 40) = 50 empties the layer.
    const std::vector<Case> cases = {
        {"free room 30 of a top layer of 50: 20 stay", Filled(config, {{&blue, 25}, {&red, 50}}),
         Filled(config, {{&red, 70}}), 30, Filled(config, {{&blue, 25}, {&red, 20}}),
         Filled(config, {{&red, 100}})},
        {"free room 60: all 50 go and the layer is removed", Filled(config, {{&blue, 25}, {&red, 50}}),
         Filled(config, {{&red, 40}}), 50, Filled(config, {{&blue, 25}}), Filled(config, {{&red, 90}})},
        {"into an empty bottle", Filled(config, {{&red, 25}}), Filled(config, {}), 25, Filled(config, {}),
         Filled(config, {{&red, 25}})},
        {"onto another colour", Filled(config, {{&red, 25}}), Filled(config, {{&blue, 50}}), 25,
         Filled(config, {}), Filled(config, {{&blue, 50}, {&red, 25}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        source.SetColors(c.source);
        ContentsTarget& target = MakeTarget();
        target.SetColors(c.target);

        std::optional<PourAccounting> pour = PourAccounting::Start(source, target, "Test");
        ASSERT_TRUE(pour);
        EXPECT_EQ(pour->Amount(), c.amount);
        // For the amount of 30 the source layer goes 50, 42, 35, 28, 20, since 42.5 and 27.5 round
        // to even, and the target gets 0, 8, 7, 7, 8. Both sums must hold after each step, because
        // what a coloured layer gains or loses is balanced by the blank record of the same bottle.
        for (const float p : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            pour->Step(p);
            EXPECT_EQ(Sum(source.Colors()), 125) << "p " << p;
            EXPECT_EQ(Sum(target.CurrentColorsData()), 125) << "p " << p;
        }
        // A layer poured down to 0 stays in the source until this call; in the first case 20 are
        // left, so nothing is removed.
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
    source.SetColors(Filled(config, {{&red, 50}}));
    ContentsTarget& target = MakeTarget();
    target.SetColors(Filled(config, {{&red, 70}}));

    std::optional<PourAccounting> pour = PourAccounting::Start(source, target, "Test");

    ASSERT_TRUE(pour);
    EXPECT_TRUE(target.Receiving());
    EXPECT_EQ(target.ReceivingColorObject(), &red);
    EXPECT_EQ(target.AddingWeight(), 30);
    EXPECT_EQ(target.FreeWeightCanBuff(), 0);
    EXPECT_TRUE(target.IsFull());
    EXPECT_EQ(pour->StartWeight(), 50);
    EXPECT_EQ(pour->FinalWeight(), 20);
    // The blank weight is 125 - 50 = 75 now, plus the 30 that will leave; the final value is known
    // before the first step.
    EXPECT_EQ(pour->FinalBlankWeight(), 75 + 30);
    // Nothing has moved yet.
    EXPECT_EQ(source.Colors(), Filled(config, {{&red, 50}}));
    EXPECT_EQ(target.CurrentColorsData(), Filled(config, {{&red, 70}}));
}

TEST_F(PourAccountingTest, TwoPoursIntoOneTargetClaimOnlyWhatIsLeft) {
    BottleContents second(config);
    source.SetColors(Filled(config, {{&red, 20}}));
    second.SetColors(Filled(config, {{&red, 50}}));
    ContentsTarget& target = MakeTarget();
    target.SetColors(Filled(config, {{&red, 50}}));

    std::optional<PourAccounting> first = PourAccounting::Start(source, target, "Test");
    std::optional<PourAccounting> other = PourAccounting::Start(second, target, "Test");
    ASSERT_TRUE(first && other);
    // Start order decides the shares: 20 of the 50 free go to the first, and the other gets the
    // remaining 30 although it holds 50.
    EXPECT_EQ(first->Amount(), 20);
    EXPECT_EQ(other->Amount(), 30);

    first->Step(0.5f);
    other->Step(0.5f);
    first->Step(1.0f);
    // The first pour is complete, but 15 units of the second are still promised, so the target
    // goes on receiving.
    EXPECT_TRUE(target.Receiving());
    other->Step(1.0f);

    EXPECT_FALSE(target.Receiving());
    EXPECT_EQ(target.CurrentColorsData(), Filled(config, {{&red, 100}}));
    EXPECT_EQ(second.Colors(), Filled(config, {{&red, 20}}));
}

TEST_F(PourAccountingTest, HalfwayRoundsTheSourceLayerHalfToEven) {
    // 25 to move: at p = 0.5 the source is at 12.5, which goes to 12, so 13 have arrived.
    source.SetColors(Filled(config, {{&red, 25}}));
    ContentsTarget& target = MakeTarget();
    target.SetColors(Filled(config, {}));
    std::optional<PourAccounting> pour = PourAccounting::Start(source, target, "Test");
    ASSERT_TRUE(pour);

    EXPECT_EQ(pour->Step(0.0f), 0);
    EXPECT_EQ(pour->Step(0.5f), 13);

    EXPECT_EQ(source.LastColorWeight(), 12);
    EXPECT_EQ(target.LastColorWeight(), 13);
    // The promise shrinks with each delivery: 25 less the 13 that arrived.
    EXPECT_EQ(target.AddingWeight(), 12);
}

TEST_F(PourAccountingTest, ProgressIsClampedAndStepsNeverMoveTwice) {
    source.SetColors(Filled(config, {{&red, 40}}));
    ContentsTarget& target = MakeTarget();
    target.SetColors(Filled(config, {}));
    std::optional<PourAccounting> pour = PourAccounting::Start(source, target, "Test");
    ASSERT_TRUE(pour);

    // Step returns the weight moved by that call alone. Progress -1 counts as 0 and 7 as 1, and a
    // repeated value finds the source layer already where it belongs, so it moves nothing.
    EXPECT_EQ(pour->Step(-1.0f), 0);
    EXPECT_EQ(pour->Step(0.5f), 20);
    EXPECT_EQ(pour->Step(0.5f), 0);
    EXPECT_EQ(pour->Step(7.0f), 20);
    EXPECT_EQ(pour->Step(1.0f), 0);
    EXPECT_EQ(target.LastColorWeight(), 40);
}

TEST_F(PourAccountingTest, FirstStepOntoAnotherColourInsertsAnEmptyLayerThatGrows) {
    source.SetColors(Filled(config, {{&red, 20}}));
    ContentsTarget& target = MakeTarget();
    target.SetColors(Filled(config, {{&blue, 25}}));
    std::optional<PourAccounting> pour = PourAccounting::Start(source, target, "Test");
    ASSERT_TRUE(pour);

    // Progress 0 moves no weight, yet it already inserts the red layer above blue; later steps
    // then grow that layer instead of adding more.
    pour->Step(0.0f);
    EXPECT_EQ(target.CurrentColorsData(), Filled(config, {{&blue, 25}, {&red, 0}}));
    pour->Step(0.5f);
    EXPECT_EQ(target.CurrentColorsData(), Filled(config, {{&blue, 25}, {&red, 10}}));
}

TEST_F(PourAccountingTest, RefusalsAreLoggedAndChangeNothing) {
    struct Case {
        std::string what;
        std::vector<ColorData> source;
        std::vector<ColorData> target;
        int targetPromise;
        std::string message;
    };
    // Both full cases leave one unit of room, 100 - 99 or 100 - 50 - 49, which counts as full. In
    // the other two the target has room, so the source is the reason.
    const std::vector<Case> cases = {
        {"full target", Filled(config, {{&red, 25}}), Filled(config, {{&red, 99}}), 0,
         "Target Bottle Is Full, Cannot Buff to it!"},
        {"target full of promises", Filled(config, {{&red, 25}}), Filled(config, {{&red, 50}}), 49,
         "Target Bottle Is Full, Cannot Buff to it!"},
        {"source without colour", Filled(config, {}), Filled(config, {}), 0,
         "Source Bottle Has No Color, Cannot Transfer!"},
        {"source with no list at all",
         {},
         Filled(config, {}),
         0,
         "Source Bottle Has No Color, Cannot Transfer!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Neighbouring cases expect the same message, so an old line left in the log could hide a
        // missing one.
        log.Clear();
        source.SetColors(c.source);
        ContentsTarget& target = MakeTarget();
        target.SetColors(c.target);
        target.SetAddingWeight(c.targetPromise);

        EXPECT_FALSE(PourAccounting::Start(source, target, "Test"));

        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message));
        EXPECT_EQ(source.Colors(), c.source);
        EXPECT_EQ(target.CurrentColorsData(), c.target);
        // The promise was there before Start, as if made by another pour, so a refusal must leave
        // it as it was.
        EXPECT_EQ(target.AddingWeight(), c.targetPromise);
        EXPECT_EQ(target.ReceivingColorObject(), nullptr);
    }
}

} // namespace
