// Date-time and time-span texts of the JSON form, as the reference reader prints them.

#include "data/nrbf/TimeText.h"

#include <gtest/gtest.h>
#include <limits>

namespace decant::nrbf {
namespace {

// Each row pins a count of 100 ns ticks from the start of year 1 to its text, so the seventh
// fraction digit is one tick. The first two rows are the ends of the range. Every row runs under
// all three kinds with one expected text: the kind adds no suffix and shifts no hour.
TEST(TimeText, DateTimesPrintTheirCalendarDateAndSevenFractionDigits) {
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {0, "0001-01-01T00:00:00.0000000"},
        {3155378975999999999, "9999-12-31T23:59:59.9999999"},
        {638400121441423825, "2024-01-05T00:42:24.1423825"},
        {638400000000000001, "2024-01-04T21:20:00.0000001"},
        {638768448000000000, "2025-03-06T08:00:00.0000000"},
        {631139040000000000, "2001-01-01T00:00:00.0000000"},
        {626158368000000000, "1985-03-21T08:00:00.0000000"},
        {638447616000000000, "2024-02-29T00:00:00.0000000"},
    };
    for (const auto& [ticks, text] : cases)
        for (const auto kind : {DateTimeKind::Utc, DateTimeKind::Local, DateTimeKind::Unspecified})
            EXPECT_EQ(DateTimeText(DateTime{ticks, kind}), text) << ticks;
}

TEST(TimeText, TimeSpansShowDaysAndFractionsOnlyWhenNotZero) {
    // A day is 864000000000 ticks, so 2592610000000 is 3 days and 61 seconds: 3.00:01:01. The
    // minimum has no positive counterpart in 64 bits, so it cannot simply be negated before
    // printing.
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {0, "00:00:00"},
        {1, "00:00:00.0000001"},
        {1800000000, "00:03:00"},
        {-123456789, "-00:00:12.3456789"},
        {864000000000, "1.00:00:00"},
        {-864000000001, "-1.00:00:00.0000001"},
        {2592610000000, "3.00:01:01"},
        {114973451896, "03:11:37.3451896"},
        {std::numeric_limits<std::int64_t>::max(), "10675199.02:48:05.4775807"},
        {std::numeric_limits<std::int64_t>::min(), "-10675199.02:48:05.4775808"},
    };
    for (const auto& [ticks, text] : cases)
        EXPECT_EQ(TimeSpanText(TimeSpan{ticks}), text) << ticks;
}

} // namespace
} // namespace decant::nrbf
