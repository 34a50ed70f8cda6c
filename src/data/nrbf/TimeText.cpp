#include "data/nrbf/TimeText.h"

#include <cstdint>
#include <cstdio>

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
    std::int64_t z = days + 306; // day 0 of the count as days since 0000-03-01
    const std::int64_t era = z / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<unsigned>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return CivilDate{year, month, day};
}

} // namespace

std::string DateTimeText(const DateTime& time) {
    const auto ticks = static_cast<std::uint64_t>(time.ticks < 0 ? 0 : time.ticks);
    const CivilDate date = DateFromDays(static_cast<std::int64_t>(ticks / kTicksPerDay));
    const std::uint64_t ofDay = ticks % kTicksPerDay;
    const std::uint64_t seconds = ofDay / kTicksPerSecond;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02u:%02u:%02u.%07u",
                  static_cast<long long>(date.year), date.month, date.day,
                  static_cast<unsigned>(seconds / 3600), static_cast<unsigned>(seconds / 60 % 60),
                  static_cast<unsigned>(seconds % 60), static_cast<unsigned>(ofDay % kTicksPerSecond));
    return buffer;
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
    char buffer[64];
    if (days != 0) {
        std::snprintf(buffer, sizeof buffer, "%llu.", static_cast<unsigned long long>(days));
        out += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u", static_cast<unsigned>(seconds / 3600),
                  static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
    out += buffer;
    if (fraction != 0) {
        std::snprintf(buffer, sizeof buffer, ".%07u", static_cast<unsigned>(fraction));
        out += buffer;
    }
    return out;
}

} // namespace decant::nrbf
