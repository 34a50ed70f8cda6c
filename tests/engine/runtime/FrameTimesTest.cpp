/*
 * Checks how a list of frame times is reduced to a count, a median and a 95th percentile, and how
 * that summary is worded. An empty list gives no summary, and the text then says "none" in place
 * of numbers.
 */
#include "engine/runtime/FrameTimes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Returns 1.0, 2.0 and so on up to last, so in sorted order a value equals its rank.
std::vector<double> OneTo(int last) {
    std::vector<double> values(static_cast<std::size_t>(last));
    std::iota(values.begin(), values.end(), 1.0);
    return values;
}

TEST(FrameTimes, MedianAndNearestRankP95) {
    struct Case {
        const char* name;
        std::vector<double> frameTimes;
        std::optional<FrameTimeSummary> expected;
    };
    std::vector<double> reversed = OneTo(20);
    std::reverse(reversed.begin(), reversed.end());
    std::vector<double> oneSlowFrame = OneTo(20);
    oneSlowFrame.push_back(1000.0);
    // The p95 is the value at rank 0.95 * n, rounded up: 19 for 20 values, 19.95 and so 20 for 21
    // values, 9.5 and so 10 for 10 values. An even count takes the mean of the middle two as its
    // median, so 1 to 20 gives (10 + 11) / 2 = 10.5.
    const std::vector<Case> cases = {
        {"no frame times", {}, std::nullopt},
        {"one frame time is its own median and p95", {16.5}, FrameTimeSummary{1, 16.5, 16.5}},
        {"two: the mean of both, and the larger", {10.0, 20.0}, FrameTimeSummary{2, 15.0, 20.0}},
        {"order does not matter", {3.0, 1.0, 2.0}, FrameTimeSummary{3, 2.0, 3.0}},
        {"twenty: rank 19 exactly", OneTo(20), FrameTimeSummary{20, 10.5, 19.0}},
        {"twenty, reversed", reversed, FrameTimeSummary{20, 10.5, 19.0}},
        {"a hundred: rank 95", OneTo(100), FrameTimeSummary{100, 50.5, 95.0}},
        {"one slow frame in 21 is above the 95th percentile", oneSlowFrame, FrameTimeSummary{21, 11.0, 20.0}},
        {"one slow frame in 10 is the p95", {5, 5, 5, 5, 5, 5, 5, 5, 5, 90}, FrameTimeSummary{10, 5.0, 90.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto summary = SummariseFrameTimes(c.frameTimes);
        ASSERT_EQ(summary.has_value(), c.expected.has_value());
        // Both sides are empty here, as the ASSERT above has shown them to agree.
        if (!summary) continue;
        EXPECT_EQ(summary->count, c.expected->count);
        EXPECT_DOUBLE_EQ(summary->medianMs, c.expected->medianMs);
        EXPECT_DOUBLE_EQ(summary->p95Ms, c.expected->p95Ms);
    }
}

// Times are rounded to three decimals, so 16.6667 becomes 16.667 and 17.25 is padded to 17.250.
TEST(FrameTimes, DescribedAsTwoLinesMedianFirst) {
    struct Case {
        std::optional<FrameTimeSummary> summary;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {FrameTimeSummary{9, 16.6667, 17.25},
         "frame time median: 16.667 ms (wall time between frame starts, 9 frame times)\n"
         "frame time p95: 17.250 ms (wall time between frame starts, 9 frame times)\n"},
        {std::nullopt, "frame time median: none (wall time between frame starts needs two frames or more)\n"
                       "frame time p95: none (wall time between frame starts needs two frames or more)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(DescribeFrameTimes(c.summary), c.expected);
    }
}

} // namespace
} // namespace engine
