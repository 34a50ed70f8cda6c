/*
 * Converts stored values between kinds and gives them a text for logs. ConvertData visits the type
 * held and passes the value to a helper for its family, which then switches on the kind asked for.
 * Decimals take the text parser to reach a double and then follow the floating path. At each level
 * an empty optional means "no answer", so a failed parse or range check travels up to the caller
 * unchanged. The functions share constants but no mutable state.
 */
#include "data/DataConversion.h"

#include "data/ValueText.h"
#include "data/nrbf/ExponentText.h"
#include "data/nrbf/SaveTypes.h"
#include "data/nrbf/TimeText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <limits>
#include <type_traits>
#include <utility>

namespace decant {
namespace {

// NUL is not among these, so a number text padded with NULs does not parse, while a Boolean one
// does.
constexpr std::string_view kNumberBlanks = " \t\n\v\f\r";
// Boolean texts may also carry trailing NUL characters from fixed-size buffers.
constexpr std::string_view kBoolBlanks{" \t\n\v\f\r\0", 7};

// One tick is 100 nanoseconds.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// Days from 0001-01-01 (tick zero) to 1970-01-01.
constexpr std::int64_t kDaysToUnixEpoch = 719'162;

// Text made only of blanks gives an empty view, which the parsers below refuse. The result points
// into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Only a is folded, so b has to be given in lower case. Folding covers A to Z alone and does not
// depend on the locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The longest results, the lowest int64 and the highest uint64, take 20 characters. to_chars
// writes no terminator, hence the explicit end.
template <typename I> std::string DecimalText(I value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// in_range compares by value across signedness: -1 asked for as UInt64 is refused instead of
// wrapping to 2^64-1.
template <typename To, typename From> std::optional<DataValue> Fit(From value) {
    if (!std::in_range<To>(value)) return std::nullopt;
    return DataValue(std::in_place_type<To>, static_cast<To>(value));
}

// Working from the floor makes one rule serve both signs. 2.5 has the even floor 2 and stays 2;
// 3.5 has the odd floor 3 and becomes 4; -2.5 has the odd floor -3 and becomes -2.
double RoundHalfToEven(double value) {
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return whole;
}

template <typename To> std::optional<DataValue> RoundTo(double value) {
    if (std::isnan(value)) return std::nullopt;
    const double rounded = RoundHalfToEven(value);
    // Both limits are powers of two (or zero), so they are exact as doubles.
    const double lowest = static_cast<double>(std::numeric_limits<To>::min());
    // The first value past the top, 2^31 for Int32. The maximum of a 64-bit kind is not exact as a
    // double and would round up to this very number, so the test below is "less than beyond" and
    // not "at most the maximum".
    const double beyond = std::ldexp(1.0, std::numeric_limits<To>::digits);
    // The range is tested after rounding: for Int32, 2147483647.4 rounds down and fits, while
    // 2147483647.5 rounds to 2147483648 and is refused. Infinity passes through the rounding and
    // fails here. The check must precede the cast, which is undefined for values out of range.
    if (!(rounded >= lowest && rounded < beyond)) return std::nullopt;
    return DataValue(std::in_place_type<To>, static_cast<To>(rounded));
}

// Conversions to float and double do not refuse large numbers but lose low digits: 16777217 as a
// float becomes 16777216.
template <typename I> std::optional<DataValue> FromInteger(I value, DataKind kind) {
    switch (kind) {
    case DataKind::Bool:
        return DataValue(std::in_place_type<bool>, value != 0);
    case DataKind::Int32:
        return Fit<std::int32_t>(value);
    case DataKind::Int64:
        return Fit<std::int64_t>(value);
    case DataKind::UInt64:
        return Fit<std::uint64_t>(value);
    case DataKind::Float:
        return DataValue(std::in_place_type<float>, static_cast<float>(value));
    case DataKind::Double:
        return DataValue(std::in_place_type<double>, static_cast<double>(value));
    case DataKind::Text:
        return DataValue(std::in_place_type<std::string>, DecimalText(value));
    default:
        return std::nullopt;
    }
}

// A float widens to double exactly on its way into RoundTo, so both floating kinds round alike.
template <typename F> std::optional<DataValue> FromFloating(F value, DataKind kind) {
    switch (kind) {
    case DataKind::Bool:
        return DataValue(std::in_place_type<bool>, value != 0);
    case DataKind::Int32:
        return RoundTo<std::int32_t>(value);
    case DataKind::Int64:
        return RoundTo<std::int64_t>(value);
    case DataKind::UInt64:
        return RoundTo<std::uint64_t>(value);
    case DataKind::Float:
        return DataValue(std::in_place_type<float>, static_cast<float>(value));
    case DataKind::Double:
        return DataValue(std::in_place_type<double>, static_cast<double>(value));
    case DataKind::Text:
        return DataValue(std::in_place_type<std::string>, ValueText(value));
    default:
        return std::nullopt;
    }
}

// Digits are no Boolean text: "1" has no answer here, although the number 1 converts to true.
std::optional<bool> ParseBool(std::string_view text) {
    text = Trimmed(text, kBoolBlanks);
    if (EqualsIgnoringCase(text, "true")) return true;
    if (EqualsIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

// Sign and magnitude are kept apart because the accepted numbers run from -2^63 to 2^64-1, which
// no single 64-bit type covers.
struct ParsedInteger {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

std::optional<ParsedInteger> ParseInteger(std::string_view text) {
    text = Trimmed(text, kNumberBlanks);
    ParsedInteger parsed;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        parsed.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // At most one sign is allowed: "+-5" loses its plus above, and the minus left in front is not
    // a digit.
    if (text.empty() || !IsDigit(text.front())) return std::nullopt;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed.magnitude);
    // The digits must use up the whole text, so "12a" and "1.0" are refused. A magnitude above
    // 2^64-1 sets ec and is refused too.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return parsed;
}

template <typename To> std::optional<DataValue> IntegerFromText(std::string_view text) {
    const auto parsed = ParseInteger(text);
    if (!parsed) return std::nullopt;
    if (!parsed->negative) return Fit<To>(parsed->magnitude);
    if (parsed->magnitude == 0) return DataValue(std::in_place_type<To>, To{0});
    // The magnitude of the lowest int64. Anything larger would turn into a wrong number in the
    // cast below, so it is refused first. "-5" passes, becomes 2^64-5 in unsigned arithmetic and
    // -5 after the cast; Fit then accepts it for the signed kinds and refuses it for UInt64.
    constexpr std::uint64_t kLargestNegative = std::uint64_t{1} << 63;
    if (parsed->magnitude > kLargestNegative) return std::nullopt;
    // Two's complement negation in unsigned arithmetic, so -2^63 needs no signed overflow.
    return Fit<To>(static_cast<std::int64_t>(std::uint64_t{0} - parsed->magnitude));
}

// The number's text split into its parts, commas between integer digits dropped.
struct FloatingText {
    bool negative = false;
    std::string integerDigits;
    std::string fractionDigits;
    std::int64_t exponent = 0; // saturated far beyond any representable magnitude
    std::string cleaned;       // what from_chars reads
};

// Far beyond any magnitude a float reaches, and beyond the digits of any text a save can hold, so a
// saturated exponent still says "too large" or "too small" correctly.
constexpr nrbf::ExponentSaturation kExponentSaturation{100'000'000, 200'000'000};

// Checks the grammar by hand and rebuilds the number in a form from_chars accepts, since that
// function takes neither a leading "+" nor commas. For "+1,234.5e2" the parts are "1234", "5" and
// 2, and cleaned is "1234.5e2".
std::optional<FloatingText> SplitFloating(std::string_view text) {
    FloatingText parts;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        parts.negative = text[i] == '-';
        ++i;
    }
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            parts.integerDigits += text[i];
        } else if (text[i] == ',' && !parts.integerDigits.empty()) {
            // Grouping is not checked: "1,23" reads as 123 and "1,,2" as 12. A comma before the
            // first digit ends the loop, and the text is refused.
            continue;
        } else {
            break;
        }
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            parts.fractionDigits += text[i];
    }
    if (parts.integerDigits.empty() && parts.fractionDigits.empty()) return std::nullopt;
    bool hasExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const std::size_t start = i;
        parts.exponent = nrbf::ReadExponent(text, i, kExponentSaturation);
        if (i == start) return std::nullopt; // an "e" without digits
        hasExponent = true;
    }
    // Leftover characters refuse the text, such as the second point of "1.2.3" or the comma of
    // "1.2,3".
    if (i != text.size()) return std::nullopt;
    // Appended piece by piece: GCC 12 misreports operator+ chains on strings at -O3.
    if (parts.negative) parts.cleaned += '-';
    // One side of the point may be missing: ".5" becomes "0.5", and "5." becomes "5".
    parts.cleaned += parts.integerDigits.empty() ? std::string("0") : parts.integerDigits;
    if (!parts.fractionDigits.empty()) {
        parts.cleaned += '.';
        parts.cleaned += parts.fractionDigits;
    }
    if (hasExponent) {
        parts.cleaned += 'e';
        parts.cleaned += std::to_string(parts.exponent);
    }
    return parts;
}

// Out of range means too large (infinity) or too small (zero): which one depends on where the
// first significant digit sits once the exponent is applied.
template <typename F> F OutOfRangeValue(const FloatingText& parts) {
    std::int64_t scale = 0;
    const std::size_t firstInteger = parts.integerDigits.find_first_not_of('0');
    if (firstInteger != std::string::npos) {
        // scale is the power of ten that goes with the number written as 0.ddd: "123" is 0.123 x
        // 10^3 and gives 3. Leading zeros are skipped so that they do not inflate it.
        scale = static_cast<std::int64_t>(parts.integerDigits.size() - firstInteger);
    } else {
        const std::size_t firstFraction = parts.fractionDigits.find_first_not_of('0');
        if (firstFraction == std::string::npos) return parts.negative ? -F{0} : F{0};
        // Zeros after the point lower the scale: "0.00123" is 0.123 x 10^-2 and gives -2.
        scale = -static_cast<std::int64_t>(firstFraction);
    }
    // "1e400" has scale 1, and 1 + 400 is positive: infinity. "0.001e-400" has scale -2, and -2 -
    // 400 is negative: zero. The sign is kept in both cases, so a tiny negative number reads as
    // -0.
    const F magnitude = scale + parts.exponent > 0 ? std::numeric_limits<F>::infinity() : F{0};
    return parts.negative ? -magnitude : magnitude;
}

// The named values are matched first because SplitFloating refuses letters other than the exponent
// mark; short forms such as "inf" therefore have no answer. Reading straight into F rounds once,
// where a float read through a double could be rounded twice.
template <typename F> std::optional<F> ParseFloating(std::string_view text) {
    text = Trimmed(text, kNumberBlanks);
    if (EqualsIgnoringCase(text, "nan")) return std::numeric_limits<F>::quiet_NaN();
    if (EqualsIgnoringCase(text, "infinity") || EqualsIgnoringCase(text, "+infinity"))
        return std::numeric_limits<F>::infinity();
    if (EqualsIgnoringCase(text, "-infinity")) return -std::numeric_limits<F>::infinity();
    const auto parts = SplitFloating(text);
    if (!parts) return std::nullopt;
    F value{};
    const std::string& cleaned = parts->cleaned;
    const auto result = std::from_chars(cleaned.data(), cleaned.data() + cleaned.size(), value);
    // from_chars leaves value untouched in this case, so without this line "1e400" could not be
    // told from zero by its value.
    if (result.ec == std::errc::result_out_of_range) return OutOfRangeValue<F>(*parts);
    if (result.ec != std::errc() || result.ptr != cleaned.data() + cleaned.size()) return std::nullopt;
    return value;
}

std::optional<DataValue> FromText(const std::string& text, DataKind kind) {
    switch (kind) {
    case DataKind::Bool: {
        const auto parsed = ParseBool(text);
        if (!parsed) return std::nullopt;
        return DataValue(std::in_place_type<bool>, *parsed);
    }
    case DataKind::Int32:
        return IntegerFromText<std::int32_t>(text);
    case DataKind::Int64:
        return IntegerFromText<std::int64_t>(text);
    case DataKind::UInt64:
        return IntegerFromText<std::uint64_t>(text);
    case DataKind::Float: {
        const auto parsed = ParseFloating<float>(text);
        if (!parsed) return std::nullopt;
        return DataValue(std::in_place_type<float>, *parsed);
    }
    case DataKind::Double: {
        const auto parsed = ParseFloating<double>(text);
        if (!parsed) return std::nullopt;
        return DataValue(std::in_place_type<double>, *parsed);
    }
    case DataKind::Text:
        return DataValue(std::in_place_type<std::string>, text);
    default:
        return std::nullopt;
    }
}

// Encodes one UTF-16 unit as one to three bytes; a single unit does not reach the four-byte range.
// U+00E9 gives C3 A9 and U+20AC gives E2 82 AC.
std::string Utf8(char16_t unit) {
    // A lone surrogate has no character of its own.
    const std::uint32_t code = (unit >= 0xD800 && unit <= 0xDFFF) ? 0xFFFD : unit;
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// A character converts to its code number or its text; Bool, Float and Double have no answer. The
// casts to uint16_t are needed because std::in_range, used by Fit, does not accept character
// types.
std::optional<DataValue> FromChar(Char16 value, DataKind kind) {
    switch (kind) {
    case DataKind::Int32:
        return Fit<std::int32_t>(static_cast<std::uint16_t>(value.value));
    case DataKind::Int64:
        return Fit<std::int64_t>(static_cast<std::uint16_t>(value.value));
    case DataKind::UInt64:
        return Fit<std::uint64_t>(static_cast<std::uint16_t>(value.value));
    case DataKind::Text:
        return DataValue(std::in_place_type<std::string>, Utf8(value.value));
    default:
        return std::nullopt;
    }
}

// Decimals are read through a double: exact for every decimal a game stores, approximate beyond
// 15 significant digits.
std::optional<DataValue> FromDecimal(const Decimal& value, DataKind kind) {
    // The stored text is returned as it stands, so no digits are lost on this path.
    if (kind == DataKind::Text) return DataValue(std::in_place_type<std::string>, value.text);
    const auto number = ParseFloating<double>(value.text);
    // The parser also accepts "NaN" and infinities and turns huge numbers into infinity; none of
    // these counts as a decimal.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return FromFloating(*number, kind);
}

// The invariant culture's general form: "MM/dd/yyyy HH:mm:ss".
std::string DateTimeText(const DateTime& value) {
    std::int64_t days = value.ticks / kTicksPerDay;
    std::int64_t rest = value.ticks % kTicksPerDay;
    // Division truncates toward zero, so ticks before day zero leave a negative rest. Borrowing a
    // day fixes it: -1 tick becomes day -1 with the last tick of that day as the rest.
    if (rest < 0) {
        rest += kTicksPerDay;
        --days;
    }
    // Civil date from a day count (proleptic Gregorian), counted from 0000-03-01.
    const std::int64_t z = days - kDaysToUnixEpoch + 719'468;
    // An era is 400 years or 146,097 days, after which the calendar repeats. The subtraction for
    // negative z makes the division round down, which keeps dayOfEra between 0 and 146,096.
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const std::int64_t dayOfEra = z - era * 146'097;
    // Takes out the leap days passed so far, so that what remains divides into years of 365 days.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Years start in March here, which puts the leap day at the end of the year. Each run of five
    // months from March has 153 days, so this formula finds the month without a table.
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    // January and February belong to the March year that began in the calendar year before, hence
    // the added 1. Tick zero gives z = 306, dayOfYear 306, monthFromMarch 10, day 1, month 1 and
    // year 0 + 1, that is 01/01/0001.
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    // Fractions of a second are dropped, not rounded.
    const std::int64_t seconds = rest / kTicksPerSecond;
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", month, day, year, seconds / 3600,
                       seconds / 60 % 60, seconds % 60);
}

} // namespace

std::optional<DataValue> ConvertData(const DataValue& value, DataKind kind) {
    return std::visit(
        [kind, &value](const auto& held) -> std::optional<DataValue> {
            using V = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<V, Null>) {
                if (kind == DataKind::Text || kind == DataKind::Sessions) return value;
                return std::nullopt;
            } else if constexpr (std::is_same_v<V, bool>) {
                if (kind == DataKind::Text)
                    return DataValue(std::in_place_type<std::string>, ValueText(held));
                // bool counts as an integral type, so its branch has to stand before the integral
                // one. It is passed on as an int because std::in_range does not accept bool.
                return FromInteger(held ? 1 : 0, kind);
            } else if constexpr (std::is_integral_v<V>) {
                return FromInteger(held, kind);
            } else if constexpr (std::is_floating_point_v<V>) {
                return FromFloating(held, kind);
            } else if constexpr (std::is_same_v<V, Char16>) {
                return FromChar(held, kind);
            } else if constexpr (std::is_same_v<V, Decimal>) {
                return FromDecimal(held, kind);
            } else if constexpr (std::is_same_v<V, std::string>) {
                return FromText(held, kind);
            } else if constexpr (std::is_same_v<V, DateTime>) {
                if (kind == DataKind::Text)
                    return DataValue(std::in_place_type<std::string>, DateTimeText(held));
                return std::nullopt;
            } else if constexpr (std::is_same_v<V, SerializedColor>) {
                if (kind == DataKind::Color) return value;
                return std::nullopt;
            } else if constexpr (std::is_same_v<V, std::shared_ptr<SessionList>>) {
                if (kind == DataKind::Sessions) return value;
                return std::nullopt;
            } else {
                // Time spans and arrays convert to nothing the game reads.
                return std::nullopt;
            }
        },
        value);
}

// Time spans are handled before ConvertData, which has no text for them. Values still without a
// text, such as colours and lists, fall through to their type name.
std::string DataValueText(const DataValue& value) {
    if (IsNull(value)) return {};
    if (const auto* span = std::get_if<TimeSpan>(&value)) return nrbf::TimeSpanText(*span);
    if (const auto text = ConvertData(value, DataKind::Text)) {
        if (const auto* converted = std::get_if<std::string>(&*text)) return *converted;
    }
    return std::string(nrbf::SaveTypeOf(value).name);
}

std::string_view DataValueKindName(const DataValue& value) {
    return nrbf::SaveTypeOf(value).logName;
}

// The names come from the same table as those of DataValueKindName, so the two sides of a log
// message use the same words.
std::string_view DataKindName(DataKind kind) {
    switch (kind) {
    case DataKind::Bool:
        return nrbf::SaveTypeOf<bool>().logName;
    case DataKind::Int32:
        return nrbf::SaveTypeOf<std::int32_t>().logName;
    case DataKind::Int64:
        return nrbf::SaveTypeOf<std::int64_t>().logName;
    case DataKind::UInt64:
        return nrbf::SaveTypeOf<std::uint64_t>().logName;
    case DataKind::Float:
        return nrbf::SaveTypeOf<float>().logName;
    case DataKind::Double:
        return nrbf::SaveTypeOf<double>().logName;
    case DataKind::Text:
        return nrbf::SaveTypeOf<std::string>().logName;
    case DataKind::Color:
        return nrbf::SaveTypeOf<SerializedColor>().logName;
    case DataKind::Sessions:
        return nrbf::SaveTypeOf<std::shared_ptr<SessionList>>().logName;
    }
    // Reached only by a value outside the enumerators; a new kind needs a case above.
    return "?";
}

} // namespace decant
