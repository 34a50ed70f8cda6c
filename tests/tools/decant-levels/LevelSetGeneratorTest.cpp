// Dealing random boards, the schedule of the set, and small generated sets, by quantiles and by
// aimed scores: deterministic, solvable, new and inside their windows.

#include "LevelSetGenerator.h"

#include "LevelCanon.h"
#include "LevelRandom.h"
#include "LevelSchedule.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace decant {
namespace {

TEST(LevelSetGeneratorTest, DealsGiveEachColourOneBottleAndNoFinishedBottle) {
    const std::vector<LevelShape> shapes = {
        {3, 2, LevelFill::Spread},   {4, 2, LevelFill::Packed}, {7, 5, LevelFill::Packed},
        {14, 12, LevelFill::Packed}, {8, 6, LevelFill::Spread}, {14, 12, LevelFill::Split},
        {13, 12, LevelFill::Split},  {5, 3, LevelFill::Split},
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
                if (shape.fill != LevelFill::Spread) {
                    // Full colour bottles first, then the empty ones.
                    const bool full = b < shape.colors;
                    EXPECT_EQ(firstFilled == bottle.begin(), full);
                    EXPECT_EQ(firstFilled == bottle.end(), !full);
                }
                if (shape.fill == LevelFill::Split) {
                    // Every layer a single quarter.
                    EXPECT_EQ(std::adjacent_find(firstFilled, bottle.end()), bottle.end());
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

// A relief level asks for less than the level before it: fewer colours, or a window below.
bool Easier(const LevelTarget& relief, const LevelTarget& before) {
    if (relief.shape.colors < before.shape.colors) return true;
    return relief.shape.bottles < before.shape.bottles || relief.highQuantile < before.lowQuantile;
}

// How many bottles a shape leaves empty.
int Spares(const LevelShape& shape) {
    return shape.bottles - shape.colors;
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
            EXPECT_FALSE(target.score) << "a relief level aims at no score";
            EXPECT_TRUE(Easier(target, LevelSchedule::For(index - 1)));
        }
        previous = bottles;
    }
    EXPECT_EQ(LevelSchedule::For(0).shape.bottles, 3);
    EXPECT_EQ(LevelSchedule::For(351).shape.bottles, 14);
    EXPECT_EQ(LevelSchedule::For(401).shape.bottles, 14);
}

TEST(LevelSetGeneratorTest, LateLevelsAimHigherEveryCycleWithHarderDeals) {
    // Before the late levels nothing changes: windows are quantiles of the shape's own deals.
    for (int index = 0; index < LevelSchedule::kLateStart; ++index) {
        EXPECT_FALSE(LevelSchedule::For(index).score) << index;
        EXPECT_EQ(LevelSchedule::For(index).minMoves, 0) << index;
    }
    for (int index = LevelSchedule::kLateStart; index < 3000; ++index) {
        if (index % LevelSchedule::kCycle == 0) continue;
        SCOPED_TRACE(index);
        const LevelTarget target = LevelSchedule::For(index);
        ASSERT_TRUE(target.score);
        EXPECT_EQ(target.shape.colors, LevelSchedule::kPaletteSize);
        // The deal follows the aim: split colours past one mark, one spare bottle past the next.
        EXPECT_EQ(target.shape.fill == LevelFill::Split, *target.score >= LevelSchedule::kSplitFrom);
        EXPECT_EQ(Spares(target.shape), *target.score >= LevelSchedule::kOneSpareFrom ? 1 : 2);
        // Within a cycle the aim climbs; from a cycle to the next, each place aims as high or higher
        // and asks for solutions as long or longer.
        if (index % LevelSchedule::kCycle != 1) {
            EXPECT_GT(*target.score, *LevelSchedule::For(index - 1).score);
        }
        if (index >= LevelSchedule::kLateStart + LevelSchedule::kCycle) {
            const LevelTarget before = LevelSchedule::For(index - LevelSchedule::kCycle);
            EXPECT_GE(*target.score, *before.score);
            EXPECT_GE(target.minMoves, before.minMoves);
            EXPECT_LE(Spares(target.shape), Spares(before.shape));
        }
    }
    // The aim rises up to the last shipped cycle and holds from there.
    EXPECT_LT(*LevelSchedule::For(985).score, *LevelSchedule::For(LevelSchedule::kLateEnd + 5).score);
    EXPECT_EQ(*LevelSchedule::For(LevelSchedule::kLateEnd + 5).score, *LevelSchedule::For(2995).score);
    EXPECT_GT(LevelSchedule::For(999).minMoves, LevelSchedule::For(401).minMoves);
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

TEST(LevelSetGeneratorTest, ASetAimingAtScoresLandsInItsWindowsForAnyThreadCount) {
    // Small split boards with one spare bottle, aiming at rising scores and solution lengths: the
    // same path the late shipped levels take, on boards that solve in a moment.
    LevelSetGenerator::Options options;
    options.seed = 3;
    options.count = 12;
    options.schedule = [](int index) {
        LevelTarget target;
        target.shape = {7, 6, LevelFill::Split};
        target.score = 30.0 + index;
        target.minMoves = 18 + index % 3;
        return target;
    };
    options.jobs = 1;
    const auto levels = LevelSetGenerator(options).Run();
    options.jobs = 3;
    const auto threaded = LevelSetGenerator(options).Run();
    ASSERT_EQ(levels.size(), 12u);
    ASSERT_EQ(threaded.size(), 12u);
    std::set<std::string> forms;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(i);
        const GeneratedLevel& level = levels[i];
        EXPECT_EQ(level.slots, threaded[i].slots);
        ASSERT_EQ(level.result.verdict, solver::Verdict::Solvable);
        // The window is centred on the aim and holds the level's score.
        EXPECT_LE(level.lowScore, *level.target.score);
        EXPECT_GE(level.highScore, *level.target.score);
        EXPECT_NEAR(level.lowScore + level.highScore, 2 * *level.target.score, 1e-9);
        EXPECT_GE(level.difficulty, level.lowScore);
        EXPECT_LE(level.difficulty, level.highScore);
        EXPECT_GE(level.result.measures.solutionLength, level.target.minMoves);
        EXPECT_GE(level.result.measures.solutionLength, 18);
        EXPECT_TRUE(forms.insert(LevelCanon::Of(level.slots)).second) << "a repeated puzzle";
    }
}

} // namespace
} // namespace decant
