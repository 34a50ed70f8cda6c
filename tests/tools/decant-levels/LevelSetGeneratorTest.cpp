// Dealing random boards, the schedule of the set, and a small generated set: deterministic,
// solvable, new and inside its windows.

#include "LevelSetGenerator.h"

#include "LevelCanon.h"
#include "LevelRandom.h"
#include "LevelSchedule.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace decant {
namespace {

TEST(LevelSetGeneratorTest, DealsGiveEachColourOneBottleAndNoFinishedBottle) {
    const std::vector<LevelShape> shapes = {
        {3, 2, LevelFill::Spread},   {4, 2, LevelFill::Packed}, {7, 5, LevelFill::Packed},
        {14, 12, LevelFill::Packed}, {8, 6, LevelFill::Spread},
    };
    LevelRandom random(5);
    for (const LevelShape& shape : shapes) {
        SCOPED_TRACE(shape.Name());
        for (int round = 0; round < 50; ++round) {
            const auto slots = LevelSetGenerator::Deal(shape, random);
            if (!slots) continue;
            ASSERT_EQ(slots->size(), static_cast<std::size_t>(shape.bottles * 4));
            std::map<int, int> quarters;
            for (int b = 0; b < shape.bottles; ++b) {
                const auto top = slots->begin() + b * 4;
                const std::vector<int> bottle(top, top + 4);
                // Liquid sits at the bottom: no empty quarter below a colour.
                const auto firstFilled =
                    std::find_if(bottle.begin(), bottle.end(), [](int s) { return s != 0; });
                EXPECT_TRUE(std::all_of(firstFilled, bottle.end(), [](int s) { return s != 0; }));
                const bool finished = std::all_of(bottle.begin(), bottle.end(),
                                                  [&](int s) { return s != 0 && s == bottle[0]; });
                EXPECT_FALSE(finished);
                if (shape.fill == LevelFill::Packed) {
                    // Full colour bottles first, then the empty ones.
                    const bool full = b < shape.colors;
                    EXPECT_EQ(firstFilled == bottle.begin(), full);
                    EXPECT_EQ(firstFilled == bottle.end(), !full);
                }
                for (const int s : bottle)
                    if (s != 0) ++quarters[s];
            }
            EXPECT_EQ(quarters.size(), static_cast<std::size_t>(shape.colors));
            for (const auto& [colour, count] : quarters) {
                EXPECT_GE(colour, 1);
                EXPECT_LE(colour, LevelSchedule::kPaletteSize);
                EXPECT_EQ(count, 4);
            }
        }
    }
}

TEST(LevelSetGeneratorTest, TheScheduleClimbsSlowlyWithReliefLevels) {
    int previous = 0;
    for (int index = 0; index < 10000; ++index) {
        SCOPED_TRACE(index);
        const LevelTarget target = LevelSchedule::For(index);
        const int bottles = target.shape.bottles;
        ASSERT_GE(bottles, LevelSchedule::kMinBottles);
        ASSERT_LE(bottles, LevelSchedule::kMaxBottles);
        ASSERT_GE(target.shape.colors, 1);
        ASSERT_LE(target.shape.colors, std::min(bottles - 1, LevelSchedule::kPaletteSize));
        ASSERT_LE(target.lowQuantile, target.highQuantile);
        if (index < 10) {
            EXPECT_LE(bottles, 5);
        }
        if (index > 0) {
            EXPECT_GE(bottles, previous - 3);
        }
        if (index >= 10 && index % LevelSchedule::kCycle == 0) {
            // A relief level is easier than the level before it.
            const LevelTarget before = LevelSchedule::For(index - 1);
            EXPECT_TRUE(bottles < before.shape.bottles || target.highQuantile < before.lowQuantile);
        }
        previous = bottles;
    }
    EXPECT_EQ(LevelSchedule::For(0).shape.bottles, 3);
    EXPECT_EQ(LevelSchedule::For(351).shape.bottles, 14);
    EXPECT_EQ(LevelSchedule::For(999).shape.bottles, 14);
}

TEST(LevelSetGeneratorTest, ASmallSetIsTheSameForAnyThreadCountAndKeepsItsPromises) {
    LevelSetGenerator::Options options;
    options.seed = 11;
    options.count = 14;
    options.calibrationDeals = 60;
    options.jobs = 1;
    LevelSetGenerator alone(options);
    const auto levels = alone.Run();
    options.jobs = 3;
    const auto threaded = LevelSetGenerator(options).Run();
    ASSERT_EQ(levels.size(), 14u);
    ASSERT_EQ(threaded.size(), 14u);
    std::set<std::string> forms;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(levels[i].slots, threaded[i].slots);
        EXPECT_EQ(levels[i].difficulty, threaded[i].difficulty);
        EXPECT_EQ(levels[i].result.verdict, solver::Verdict::Solvable);
        EXPECT_EQ(static_cast<int>(levels[i].slots.size()), levels[i].target.shape.bottles * 4);
        EXPECT_GE(levels[i].difficulty, levels[i].lowScore);
        EXPECT_LE(levels[i].difficulty, levels[i].highScore);
        EXPECT_TRUE(forms.insert(LevelCanon::Of(levels[i].slots)).second) << "a repeated puzzle";
    }
}

} // namespace
} // namespace decant
