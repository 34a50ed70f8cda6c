/*
 * Joins every kind of save value to its names, stream code, JSON shape and a pair of functions in
 * one constant table, whose rows stand in the order of DataValue's alternatives. Printing goes
 * from a row's print pointer through PrintAs, which unpacks the variant, to the Print overload for
 * that type. Reading goes from a row's read pointer to a Read specialisation, which returns either
 * a DataValue or an error with a message. Callers reach a row by a value's index or by its JSON
 * type name. Nothing here holds mutable state, so the functions can be called in any order.
 */
#include "data/nrbf/SaveTypes.h"

#include "data/nrbf/DecimalText.h"
#include "data/nrbf/FloatText.h"
#include "data/nrbf/JsonSyntax.h"
#include "data/nrbf/TimeText.h"
#include "data/nrbf/Utf8.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdio>
#include <limits>
#include <optional>

namespace decant::nrbf {
namespace {

using Type = JsonScalar::Type;
using ReadValue = engine::Result<DataValue>;

// Indexed by DateTimeKind.
constexpr std::array<std::string_view, 3> kDateTimeKindNames = {"Unspecified", "Utc", "Local"};

// ---------------------------------------------------------------- printing

template <typename Integer> void AppendInteger(std::string& out, Integer value) {
    // The longest 64-bit results, -9223372036854775808 and 18446744073709551615, take 20
    // characters, so to_chars cannot run out of room and its error code needs no check.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Appends the quotes as well as the number. `digits` is a minimum width filled with zeros, so the
// bits 0x1 with 8 digits give "0x00000001". At 16 digits the text takes 20 characters and its
// terminator, which fits the buffer.
void AppendHex(std::string& out, std::uint64_t bits, int digits) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "\"0x%0*llX\"", digits, static_cast<unsigned long long>(bits));
    out += buffer;
}

// NaN and the infinities are no JSON numbers, so they are texts.
void AppendFloatText(std::string& out, double value, const std::string& text) {
    if (std::isnan(value) || std::isinf(value)) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    out += text;
}

void AppendDateTime(std::string& out, const DateTime& time) {
    out += "{\"ticks\": ";
    AppendInteger(out, time.ticks);
    out += ", \"kind\": \"";
    const auto kind = static_cast<std::size_t>(time.kind);
    // A kind beyond the three names prints as Unspecified, which keeps the lookup inside the
    // array.
    out += kind < kDateTimeKindNames.size() ? kDateTimeKindNames[kind] : kDateTimeKindNames[0];
    out += "\", \"text\": \"";
    out += DateTimeText(time);
    out += "\"}";
}

void AppendTimeSpan(std::string& out, const TimeSpan& span) {
    out += "{\"ticks\": ";
    AppendInteger(out, span.ticks);
    out += ", \"text\": \"";
    out += TimeSpanText(span);
    out += "\"}";
}

void Print(std::string& out, Null) {
    out += "null";
}
void Print(std::string& out, bool value) {
    out += value ? "true" : "false";
}
// The bool overload is no template, so it wins over this one for a bool, although bool counts as
// integral. Byte-sized integers print as numbers too: the byte 65 gives 65, not A.
template <std::integral Integer> void Print(std::string& out, Integer value) {
    AppendInteger(out, value);
}
// Appends two members' worth of text: the value and then "bits". It therefore fits only directly
// after "value": inside an entry object, not inside an array. The widening to double in
// AppendFloatText serves the NaN and infinity test alone; the digits come from SingleText.
void Print(std::string& out, float value) {
    AppendFloatText(out, value, SingleText(value));
    out += ", \"bits\": ";
    AppendHex(out, std::bit_cast<std::uint32_t>(value), 8);
}
void Print(std::string& out, double value) {
    AppendFloatText(out, value, DoubleText(value));
    out += ", \"bits\": ";
    AppendHex(out, std::bit_cast<std::uint64_t>(value), 16);
}
void Print(std::string& out, Char16 value) {
    // A lone surrogate has no UTF-8 form: it is printed as its escape.
    if (value.value >= 0xD800 && value.value <= 0xDFFF) {
        // Two quotes, the backslash, the u and four hex digits make 8 characters, 9 with the
        // terminator. The escape is written by hand because AppendJsonString works on UTF-8 text.
        char buffer[10];
        std::snprintf(buffer, sizeof buffer, "\"\\u%04x\"", static_cast<unsigned>(value.value));
        out += buffer;
        return;
    }
    // Going through UTF-8 lets AppendJsonString apply the same escapes to a char as to a text, for
    // instance to a quote or a line feed.
    std::string utf8;
    AppendUtf8(utf8, value.value);
    AppendJsonString(out, utf8);
}
void Print(std::string& out, const Decimal& value) {
    AppendJsonString(out, value.text);
}
void Print(std::string& out, const std::string& value) {
    AppendJsonString(out, value);
}
void Print(std::string& out, const DateTime& value) {
    AppendDateTime(out, value);
}
void Print(std::string& out, const TimeSpan& value) {
    AppendTimeSpan(out, value);
}
void Print(std::string& out, SerializedColor) {
    out += "{}";
}
void Print(std::string& out, const SessionList& list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The six spaces put each session one level below its entry, and the closing bracket goes
        // back to four. An empty list stays on one line as [].
        out += i == 0 ? "\n      " : ",\n      ";
        const auto& session = list[i];
        // An empty slot keeps its place in the list as null, so the positions of the sessions
        // after it do not shift.
        if (!session) {
            out += "null";
            continue;
        }
        out += "{\"Time\": ";
        AppendDateTime(out, session->Time);
        out += ", \"Length\": ";
        AppendTimeSpan(out, session->Length);
        out += '}';
    }
    out += list.empty() ? "]" : "\n    ]";
}
void Print(std::string& out, const Int32Array& numbers) {
    out += '[';
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) out += ", ";
        AppendInteger(out, numbers[i]);
    }
    out += ']';
}
void Print(std::string& out, const StringArray& texts) {
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ", ";
        if (texts[i])
            AppendJsonString(out, *texts[i]);
        else
            out += "null";
    }
    out += ']';
}
// An empty pointer prints null, which keeps it distinct from an empty container's []. The
// container overloads stand above this template so that the call on the pointee can find them.
template <typename Object> void Print(std::string& out, const std::shared_ptr<Object>& object) {
    if (!object) {
        out += "null";
        return;
    }
    Print(out, *object);
}

// Gives all Print overloads the one signature the table's pointer needs. std::get throws when the
// value holds another alternative, so a row's print may only be called with a value of that row's
// kind.
template <typename T> void PrintAs(std::string& out, const DataValue& value) {
    Print(out, std::get<T>(value));
}

// ---------------------------------------------------------------- reading

engine::Error Failure(std::string message) {
    return engine::Error{std::move(message)};
}

// The number's text as written, for the float parser; a text is taken as it stands.
std::optional<std::string> NumberText(const JsonScalar& value) {
    // Texts are let through because NaN and the infinities are printed as texts and must be
    // readable again. Integers are turned back into digits, so 1 is as good a float as 1.0; null
    // and booleans give nothing.
    switch (value.type) {
    case Type::Float:
    case Type::String:
        return std::string(value.text);
    case Type::Integer:
        return std::to_string(value.integer);
    case Type::Unsigned:
        return std::to_string(value.unsignedInteger);
    default:
        return std::nullopt;
    }
}

// The prefix is optional and is removed by hand, since from_chars does not accept it. Fewer digits
// than the maximum are fine: "0x1" gives 1. The digit limit makes sure the result fits the float's
// size.
std::optional<std::uint64_t> HexBits(const JsonScalar& value, std::size_t maxDigits) {
    if (value.type != Type::String) return std::nullopt;
    std::string_view text = value.text;
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    std::uint64_t bits = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), bits, 16);
    // The end pointer is compared as well because from_chars stops quietly at the first character
    // that is no hex digit: "3F4Z" would otherwise pass as 0x3F4.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return bits;
}

// "bits" win over "value"; without them the value is parsed the runtime's way.
template <typename Float> ReadValue ReadFloat(const JsonScalar& value, const JsonScalar* bits) {
    constexpr bool single = std::is_same_v<Float, float>;
    if (bits != nullptr) {
        // Malformed bits are an error and do not fall back to the value. At most 8 digits are let
        // through for a float, so the narrowing to 32 bits below loses nothing: "0x3F4CCCCD" gives
        // 0.8 whatever "value" says.
        const auto raw = HexBits(*bits, single ? 8 : 16);
        if (!raw) return Failure("\"bits\" is not a hex text of the float's size");
        if constexpr (single)
            return DataValue{std::bit_cast<float>(static_cast<std::uint32_t>(*raw))};
        else
            return DataValue{std::bit_cast<double>(*raw)};
    }
    const auto text = NumberText(value);
    if (!text) return Failure("the value is not a number");
    if constexpr (single) {
        const auto number = ParseSingleText(*text);
        if (!number) return Failure("the value is not a float");
        return DataValue{*number};
    } else {
        const auto number = ParseDoubleText(*text);
        if (!number) return Failure("the value is not a double");
        return DataValue{*number};
    }
}

// Declared without a general body on purpose of the table: Row takes the address of Read<T>, so a
// kind without its own specialisation breaks the build instead of getting some default reader.
template <typename T> ReadValue Read(const JsonScalar& value, const JsonScalar* bits);

template <> ReadValue Read<Null>(const JsonScalar& value, const JsonScalar*) {
    // The type "null" still has to agree with its value: an entry of that type holding 0 is
    // refused, not silently turned into null.
    if (value.type != Type::Null) return Failure("a null entry with a value");
    return DataValue{Null{}};
}

template <> ReadValue Read<bool>(const JsonScalar& value, const JsonScalar*) {
    if (value.type != Type::Bool) return Failure("the value is not true or false");
    return DataValue{value.boolean};
}

// Shared by the eight integer kinds, with the target type deciding the range. A number outside it,
// such as 300 for a byte, is an error and is not wrapped.
template <std::integral Integer> ReadValue ReadInteger(const JsonScalar& value) {
    const auto number = JsonInteger<Integer>(value);
    if (!number) return Failure("the value is not an integer of the type's range");
    return DataValue{*number};
}
template <> ReadValue Read<std::uint8_t>(const JsonScalar& value, const JsonScalar*) {
    return ReadInteger<std::uint8_t>(value);
}
template <> ReadValue Read<std::int8_t>(const JsonScalar& value, const JsonScalar*) {
    return ReadInteger<std::int8_t>(value);
}
template <> ReadValue Read<std::int16_t>(const JsonScalar& value, const JsonScalar*) {
    return ReadInteger<std::int16_t>(value);
}
template <> ReadValue Read<std::uint16_t>(const JsonScalar& value, const JsonScalar*) {
    return ReadInteger<std::uint16_t>(value);
}
template <> ReadValue Read<std::int32_t>(const JsonScalar& value, const JsonScalar*) {
    return ReadInteger<std::int32_t>(value);
}
template <> ReadValue Read<std::uint32_t>(const JsonScalar& value, const JsonScalar*) {
    return ReadInteger<std::uint32_t>(value);
}
template <> ReadValue Read<std::int64_t>(const JsonScalar& value, const JsonScalar*) {
    return ReadInteger<std::int64_t>(value);
}
template <> ReadValue Read<std::uint64_t>(const JsonScalar& value, const JsonScalar*) {
    return ReadInteger<std::uint64_t>(value);
}

template <> ReadValue Read<float>(const JsonScalar& value, const JsonScalar* bits) {
    return ReadFloat<float>(value, bits);
}
template <> ReadValue Read<double>(const JsonScalar& value, const JsonScalar* bits) {
    return ReadFloat<double>(value, bits);
}

template <> ReadValue Read<Char16>(const JsonScalar& value, const JsonScalar*) {
    char32_t codePoint = 0;
    // The decoded length must cover the whole text, which rules out a second character: "é" is two
    // bytes and decodes as two, while "ab" decodes as one of two. The empty text needs its own
    // test because a length of 0 would equal its size. Code points above U+FFFF would need two
    // UTF-16 units.
    if (value.type != Type::String || DecodeUtf8(value.text, codePoint) != value.text.size() ||
        value.text.empty() || codePoint > 0xFFFF)
        return Failure("a char must be one UTF-16 unit");
    return DataValue{Char16{static_cast<char16_t>(codePoint)}};
}

template <> ReadValue Read<Decimal>(const JsonScalar& value, const JsonScalar*) {
    // Only a text is taken, so a bare 1.5 is refused while "1.5" is passed on. The value keeps the
    // canonical text and not a binary number, so its digits are not rounded.
    const auto text =
        value.type == Type::String ? CanonicalDecimal(value.text, DecimalStyle::Json) : std::nullopt;
    if (!text) return Failure("the value is not a decimal text");
    return DataValue{Decimal{*text}};
}

template <> ReadValue Read<std::string>(const JsonScalar& value, const JsonScalar*) {
    if (value.type != Type::String) return Failure("the value is not a text");
    return DataValue{std::string(value.text)};
}

// The kinds below are containers: the JSON reader follows their shape, and comes here only when
// something else stands as their value.
template <> ReadValue Read<DateTime>(const JsonScalar&, const JsonScalar*) {
    return Failure("the value is not a date-time with ticks and kind");
}

template <> ReadValue Read<TimeSpan>(const JsonScalar&, const JsonScalar*) {
    return Failure("the value is not a time span with ticks");
}

// The record has no members: whatever stands as its value means the one value there is.
template <> ReadValue Read<SerializedColor>(const JsonScalar&, const JsonScalar*) {
    return DataValue{SerializedColor{}};
}

template <> ReadValue Read<std::shared_ptr<SessionList>>(const JsonScalar&, const JsonScalar*) {
    return Failure("the session list is not an array");
}

template <> ReadValue Read<std::shared_ptr<Int32Array>>(const JsonScalar&, const JsonScalar*) {
    return Failure("the value is not an array");
}

template <> ReadValue Read<std::shared_ptr<StringArray>>(const JsonScalar&, const JsonScalar*) {
    return Failure("the value is not an array");
}

// ---------------------------------------------------------------- the table

template <typename T>
constexpr SaveType Row(std::string_view name, std::string_view logName, PrimitiveType primitive,
                       JsonShape shape = JsonShape::Scalar) {
    // The single type argument picks the kind index, the reader and the printer together, so the
    // three cannot disagree within a row. The names, the primitive code and the shape are given by
    // hand and have to be matched to the type.
    return SaveType{name, logName, kKindOf<T>, primitive, shape, &Read<T>, &PrintAs<T>};
}

// A new DataValue alternative needs a row at its own position, a Read specialisation, a Print
// overload and a branch in the writer's WriteValue. PrimitiveType::None tells the writer to put no
// primitive type code before the value.
constexpr std::array<SaveType, std::variant_size_v<DataValue>> kSaveTypes = {
    Row<Null>("null", "null", PrimitiveType::None),
    Row<bool>("System.Boolean", "Boolean", PrimitiveType::Boolean),
    Row<std::uint8_t>("System.Byte", "Byte", PrimitiveType::Byte),
    Row<std::int8_t>("System.SByte", "SByte", PrimitiveType::SByte),
    Row<std::int16_t>("System.Int16", "Int16", PrimitiveType::Int16),
    Row<std::uint16_t>("System.UInt16", "UInt16", PrimitiveType::UInt16),
    Row<std::int32_t>("System.Int32", "Int32", PrimitiveType::Int32),
    Row<std::uint32_t>("System.UInt32", "UInt32", PrimitiveType::UInt32),
    Row<std::int64_t>("System.Int64", "Int64", PrimitiveType::Int64),
    Row<std::uint64_t>("System.UInt64", "UInt64", PrimitiveType::UInt64),
    Row<float>("System.Single", "Single", PrimitiveType::Single),
    Row<double>("System.Double", "Double", PrimitiveType::Double),
    Row<Char16>("System.Char", "Char", PrimitiveType::Char),
    Row<Decimal>("System.Decimal", "Decimal", PrimitiveType::Decimal),
    Row<std::string>("System.String", "String", PrimitiveType::None),
    Row<DateTime>("System.DateTime", "DateTime", PrimitiveType::DateTime, JsonShape::DateTime),
    Row<TimeSpan>("System.TimeSpan", "TimeSpan", PrimitiveType::TimeSpan, JsonShape::TimeSpan),
    Row<SerializedColor>("SerializedColor", "SerializedColor", PrimitiveType::None, JsonShape::Anything),
    Row<std::shared_ptr<SessionList>>("System.Collections.Generic.List`1[SessionData]", "List<SessionData>",
                                      PrimitiveType::None, JsonShape::SessionList),
    Row<std::shared_ptr<Int32Array>>("System.Int32[]", "Int32[]", PrimitiveType::None, JsonShape::Int32Array),
    Row<std::shared_ptr<StringArray>>("System.String[]", "String[]", PrimitiveType::None,
                                      JsonShape::StringArray),
};

// SaveTypeOf() indexes the table by the value's alternative.
constexpr bool RowsFollowTheValueKinds() {
    // Swapping the Int32 and UInt32 rows would put kind 7 at position 6 and fail here. A row left
    // out at the end is zero-filled, so its kind 0 does not match its position either.
    for (std::size_t i = 0; i < kSaveTypes.size(); ++i)
        if (kSaveTypes[i].kind != i) return false;
    return true;
}
static_assert(RowsFollowTheValueKinds(), "one row per DataValue alternative, in its order");

} // namespace

std::span<const SaveType> SaveTypes() {
    // The table has static storage, so the span and any row pointer or reference taken from it
    // stay valid for the whole run.
    return kSaveTypes;
}

// The position of the name is the enum's value, so "Local" gives the kind numbered 2. The match is
// exact: "utc" gives nothing.
std::optional<DateTimeKind> DateTimeKindNamed(std::string_view name) {
    for (std::size_t i = 0; i < kDateTimeKindNames.size(); ++i)
        if (name == kDateTimeKindNames[i]) return static_cast<DateTimeKind>(i);
    return std::nullopt;
}

// Compares the full JSON name with its case, so "System.Int32" is found and the log name "Int32"
// is not. The name "null" finds the row of the null kind; nullptr means an unknown name, which the
// caller has to test for.
const SaveType* FindSaveType(std::string_view name) {
    for (const SaveType& type : kSaveTypes)
        if (type.name == name) return &type;
    return nullptr;
}

} // namespace decant::nrbf
