/*
 * Checks how a bottle's capacity is derived from its fill line and fill fraction, and how the head
 * space follows as capacity minus fill line. The first capacity query computes and stores the
 * value, so the inputs must be set before asking. A fraction of zero or less falls back to the
 * fill line itself.
 */
#include "core/BottleConfig.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::BottleConfig;

TEST(BottleConfigTest, CapacityIsFullWeightOverFullPercentRoundedHalfToEven) {
    struct Case {
        std::string what;
        int fullWeight;
        float fullPercent;
        int total;
        int headSpace;
    };
    const std::vector<Case> cases = {
        {"exact", 100, 0.8f, 125, 25},
        {"a third rounds down", 100, 0.75f, 133, 33},
        {"17.5 goes to the even 18", 14, 0.8f, 18, 4},
        {"12.5 goes to the even 12", 10, 0.8f, 12, 2},
        {"no head space", 100, 1.0f, 100, 0},
        {"two thirds of a unit rounds up", 20, 0.3f, 67, 47},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BottleConfig config;
        config.fullWeight = c.fullWeight;
        config.fullPercent = c.fullPercent;

        EXPECT_EQ(config.TotalWeightInBottle(), c.total);
        EXPECT_EQ(config.MinFreeWeight(), c.headSpace);
    }
}

TEST(BottleConfigTest, CapacityIsComputedOnceAndKept) {
    BottleConfig config;
    config.fullWeight = 100;
    config.fullPercent = 0.8f;
    // This first query fixes the capacity; the later writes to both fields come too late to change
    // it.
    ASSERT_EQ(config.TotalWeightInBottle(), 125);

    config.fullWeight = 200;
    config.fullPercent = 0.5f;

    EXPECT_EQ(config.TotalWeightInBottle(), 125);
    // The head space follows the new fill line against the kept capacity.
    EXPECT_EQ(config.MinFreeWeight(), 125 - 200);
}

TEST(BottleConfigTest, FullPercentNotAboveZeroIsLoggedAndGivesNoHeadSpace) {
    for (const float percent : {0.0f, -0.5f}) {
        SCOPED_TRACE(percent);
        engine::CapturingLogSink log;
        BottleConfig config("Tuning");
        config.fullWeight = 100;
        config.fullPercent = percent;

        EXPECT_EQ(config.TotalWeightInBottle(), 100);
        EXPECT_EQ(config.MinFreeWeight(), 0);
        // Two queries yield one log line, because the second reads the stored capacity instead of
        // repeating the failing computation.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    }
}

} // namespace
