/*
 * Turns tick counts of 100 ns into printable text using integer arithmetic only, so no digit is
 * lost to rounding. Both public functions split the ticks into whole days and a remainder within
 * the day, then print that remainder through the same zero-padding helper. Date-times also pass
 * their day count through the calendar conversion, while time spans print it as a plain number.
 */
#include "data/nrbf/TimeText.h"

#include <cstdint>

namespace decant::nrbf {
namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kTicksPerDay = 86'400 * kTicksPerSecond;

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// Days since 0001-01-01 in the proleptic Gregorian calendar to a date, counting in 400-year eras
// that start on 1 March so that the leap day falls at the end.
CivilDate DateFromDays(std::int64_t days) {
    // Day 0 gives z = 306, so yearOfEra is 0, dayOfYear 306 and shiftedMonth 10; that becomes day
    // 1, month 1, and year 1 because January belongs to the next civil year.
    std::int64_t z = days + 306; // day 0 of the count as days since 0000-03-01
    const std::int64_t era = z / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the era's final
    // day: 146096 gives 145999 / 365 = 399, where without it the year would come out as 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<unsigned>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return CivilDate{year, month, day};
}

// Appends `value` with exactly `digits` digits, zeros first.
void AppendDigits(std::string& out, std::uint64_t value, int digits) {
    // Holds the 20 digits of the largest 64-bit value, so `digits` must not exceed 20.
    char buffer[20];
    for (int i = digits - 1; i >= 0; --i) {
        buffer[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buffer, static_cast<std::size_t>(digits));
}

} // namespace

std::string DateTimeText(const DateTime& time) {
    // Negative ticks print as the first instant, 0001-01-01T00:00:00.0000000.
    const auto ticks = static_cast<std::uint64_t>(time.ticks < 0 ? 0 : time.ticks);
    const CivilDate date = DateFromDays(static_cast<std::int64_t>(ticks / kTicksPerDay));
    const std::uint64_t ofDay = ticks % kTicksPerDay;
    const std::uint64_t seconds = ofDay / kTicksPerSecond;
    std::string out;
    out.reserve(27);
    AppendDigits(out, static_cast<std::uint64_t>(date.year), 4);
    out += '-';
    AppendDigits(out, date.month, 2);
    out += '-';
    AppendDigits(out, date.day, 2);
    out += 'T';
    AppendDigits(out, seconds / 3600, 2);
    out += ':';
    AppendDigits(out, seconds / 60 % 60, 2);
    out += ':';
    AppendDigits(out, seconds % 60, 2);
    out += '.';
    AppendDigits(out, ofDay % kTicksPerSecond, 7);
    return out;
}

std::string TimeSpanText(const TimeSpan& span) {
    const bool negative = span.ticks < 0;
    // The magnitude of the smallest span does not fit a signed count.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(span.ticks + 1)) + 1 : static_cast<std::uint64_t>(span.ticks);
    const std::uint64_t days = magnitude / kTicksPerDay;
    const std::uint64_t ofDay = magnitude % kTicksPerDay;
    const std::uint64_t seconds = ofDay / kTicksPerSecond;
    const std::uint64_t fraction = ofDay % kTicksPerSecond;
    std::string out = negative ? "-" : "";
    // 25 hours print as "1.01:00:00", and minus one tick as "-00:00:00.0000001".
    if (days != 0) {
        out += std::to_string(days);
        out += '.';
    }
    AppendDigits(out, seconds / 3600, 2);
    out += ':';
    AppendDigits(out, seconds / 60 % 60, 2);
    out += ':';
    AppendDigits(out, seconds % 60, 2);
    if (fraction != 0) {
        out += '.';
        AppendDigits(out, fraction, 7);
    }
    return out;
}

} // namespace decant::nrbf
