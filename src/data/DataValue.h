#pragma once
// A value as the save file holds it: type-erased, carrying its kind. The kinds are those the save
// format can record; the game itself stores bool, int32, int64, uint64, float, double, text,
// SerializedColor, null and the session list, and reads the others only from files made elsewhere.
//
// Object kinds (the session list and the arrays) are shared: a copy of a DataValue refers to the
// same list, so a reader that changes a list in place changes what the next save writes. Text is a
// value (it cannot be changed in place anyway).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace decant {

// A record with no members; the save file's colour value.
struct SerializedColor {
    bool operator==(const SerializedColor&) const = default;
};

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// 100-nanosecond ticks since 0001-01-01 00:00, and what the time is relative to.
struct DateTime {
    std::int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
    bool operator==(const DateTime&) const = default;
};

// A length of time in 100-nanosecond ticks.
struct TimeSpan {
    std::int64_t ticks = 0;
    bool operator==(const TimeSpan&) const = default;
};

// One play session: when it started and how long it lasted.
struct SessionData {
    DateTime Time;
    TimeSpan Length;
    bool operator==(const SessionData&) const = default;
};

// A list element may be null.
using SessionList = std::vector<std::optional<SessionData>>;
using Int32Array = std::vector<std::int32_t>;
using StringArray = std::vector<std::optional<std::string>>;

// Kinds read from foreign files that this game never writes itself.
struct Char16 {
    char16_t value = 0;
    bool operator==(const Char16&) const = default;
};
struct Decimal {
    std::string text; // as the format stores it: invariant decimal text, e.g. "-12.50"
    bool operator==(const Decimal&) const = default;
};

struct Null {
    bool operator==(const Null&) const = default;
};

using DataValue =
    std::variant<Null, bool, std::uint8_t, std::int8_t, std::int16_t, std::uint16_t, std::int32_t,
                 std::uint32_t, std::int64_t, std::uint64_t, float, double, Char16, Decimal, std::string,
                 DateTime, TimeSpan, SerializedColor, std::shared_ptr<SessionList>,
                 std::shared_ptr<Int32Array>, std::shared_ptr<StringArray>>;

inline bool IsNull(const DataValue& value) {
    return std::holds_alternative<Null>(value);
}

} // namespace decant
