// Typed reads of a DataDict: every conversion between a stored kind and the kind asked for, what
// an unconvertible read answers, and that a read never changes a stored entry.

#include "data/DataConversion.h"
#include "data/DataDict.h"
#include "engine/core/Log.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace decant {
namespace {

// Names std::string outright, so a character pointer cannot become a bool.
DataValue Text(const char* text) {
    return DataValue(std::in_place_type<std::string>, text);
}
// Fixes the kind by type. The table depends on it, since most rows are about the stored kind as
// much as the value.
template <typename T> DataValue Of(T value) {
    return DataValue(std::in_place_type<T>, value);
}

// Equality that counts NaN as equal to NaN, so rows can expect a NaN.
bool SameValue(const DataValue& a, const DataValue& b) {
    // The kind is part of the answer: an int32 5 and an int64 5 are not the same value here.
    if (a.index() != b.index()) return false;
    if (const auto* x = std::get_if<double>(&a))
        return (std::isnan(*x) && std::isnan(std::get<double>(b))) || a == b;
    if (const auto* x = std::get_if<float>(&a))
        return (std::isnan(*x) && std::isnan(std::get<float>(b))) || a == b;
    // Lists compare by pointer, so a row that expects a list expects the very same object. For the
    // floating kinds above, 0.0 and -0.0 count as equal.
    return a == b;
}

// A default of each kind that no row expects as a converted answer, so a fallback shows.
DataValue DefaultFor(DataKind kind) {
    switch (kind) {
    case DataKind::Bool:
        // A Bool has just two values, so some rows convert to this same answer. There the log
        // tells the two apart: a conversion writes nothing, a fallback writes one warning.
        return Of(true);
    case DataKind::Int32:
        return Of<std::int32_t>(-99);
    case DataKind::Int64:
        return Of<std::int64_t>(-99);
    case DataKind::UInt64:
        return Of<std::uint64_t>(99);
    case DataKind::Float:
        return Of(-99.0f);
    case DataKind::Double:
        return Of(-99.0);
    case DataKind::Text:
        return Text("default");
    case DataKind::Color:
        return Of(SerializedColor{});
    case DataKind::Sessions:
        // A new list is equal to no other pointer, even to another empty list.
        return std::make_shared<SessionList>();
    }
    // Reached for a kind without a case above.
    return Null{};
}

// Runs each row through GetDataAs on a dictionary of its own, then checks three things: the
// answer, whether a warning was logged, and that the stored entry is unchanged.
TEST(DataDictRead, ConvertsTheStoredKindToTheKindAskedFor) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr float kFloatInf = std::numeric_limits<float>::infinity();
    const auto sessions = std::make_shared<SessionList>(SessionList{SessionData{}});
    // These ticks stand for 13:45:30 on 15 January 2024, as the row that reads them as text shows.
    const DataValue date = DateTime{638409231300000000, DateTimeKind::Local};

    // One row is one read: the value put in, the kind asked for and the answer. Values can be
    // stored in more kinds than can be asked for; bytes, characters and decimals, for example,
    // appear just on the stored side.
    struct Case {
        const char* name;
        DataValue stored;
        DataKind kind;
        // An empty optional is not the same as Null{}: a null read as text or as sessions is a
        // valid answer of null, without a warning, while a null read as a number falls back to the
        // default.
        std::optional<DataValue> expected; // nothing: cannot be converted
    };
    // A tiny number times a saturated exponent: still far too large.
    const std::string manyDigits = "0." + std::string(400, '0') + "1e99999999999999";
    // Rounding comes before the range check, with halves going to the even neighbour. So
    // 2147483647.4 rounds to 2147483647 and fits an int32, 2147483647.5 rounds to 2147483648 and
    // does not, and -2147483648.5 rounds to -2147483648 and fits again. In the same way -0.4
    // becomes 0 and is a valid uint64. Text is stricter: "4.0" and "1e3" are not integers. Too
    // large a number in text gives infinity for a floating kind, but nothing for an integer kind.
    const std::vector<Case> cases = {
        // The same kind comes back as it is.
        {"int32 as int32", Of<std::int32_t>(5), DataKind::Int32, Of<std::int32_t>(5)},
        {"text as text", Text("abc"), DataKind::Text, Text("abc")},
        // Between integer kinds: the same number, or nothing when it does not fit.
        {"int32 as int64", Of<std::int32_t>(7), DataKind::Int64, Of<std::int64_t>(7)},
        {"int64 lowest int32", Of<std::int64_t>(INT32_MIN), DataKind::Int32, Of<std::int32_t>(INT32_MIN)},
        {"int64 too big for int32", Of<std::int64_t>(std::int64_t{1} << 40), DataKind::Int32, std::nullopt},
        {"int64 -1 as uint64", Of<std::int64_t>(-1), DataKind::UInt64, std::nullopt},
        {"uint64 max as int64", Of(UINT64_MAX), DataKind::Int64, std::nullopt},
        {"uint64 max as text", Of(UINT64_MAX), DataKind::Text, Text("18446744073709551615")},
        {"uint32 4e9 as int32", Of<std::uint32_t>(4000000000u), DataKind::Int32, std::nullopt},
        {"byte as int32", Of<std::uint8_t>(200), DataKind::Int32, Of<std::int32_t>(200)},
        {"int16 as int64", Of<std::int16_t>(-5), DataKind::Int64, Of<std::int64_t>(-5)},
        // Floating to integer: nearest, halves to even, nothing out of range or for NaN.
        {"float 2.5 as int32", Of(2.5f), DataKind::Int32, Of<std::int32_t>(2)},
        {"float 3.5 as int32", Of(3.5f), DataKind::Int32, Of<std::int32_t>(4)},
        {"double -2.5 as int32", Of(-2.5), DataKind::Int32, Of<std::int32_t>(-2)},
        {"double 2.4999 as int64", Of(2.4999), DataKind::Int64, Of<std::int64_t>(2)},
        {"double 2147483647.4", Of(2147483647.4), DataKind::Int32, Of<std::int32_t>(INT32_MAX)},
        {"double 2147483647.5", Of(2147483647.5), DataKind::Int32, std::nullopt},
        {"double -2147483648.5", Of(-2147483648.5), DataKind::Int32, Of<std::int32_t>(INT32_MIN)},
        {"double NaN as int32", Of(kNaN), DataKind::Int32, std::nullopt},
        {"double infinity as int64", Of(kInf), DataKind::Int64, std::nullopt},
        {"double 1e19 as uint64", Of(1e19), DataKind::UInt64, Of<std::uint64_t>(10000000000000000000ull)},
        {"double 2^64 as uint64", Of(18446744073709551616.0), DataKind::UInt64, std::nullopt},
        {"double -0.4 as uint64", Of(-0.4), DataKind::UInt64, Of<std::uint64_t>(0)},
        // Integer to floating, and between floating kinds: the nearest value.
        {"int32 2^24+1 as float", Of<std::int32_t>(16777217), DataKind::Float, Of(16777216.0f)},
        {"int64 as double", Of<std::int64_t>(3), DataKind::Double, Of(3.0)},
        {"double as float", Of(0.1), DataKind::Float, Of(0.1f)},
        {"float as double", Of(0.1f), DataKind::Double, Of(static_cast<double>(0.1f))},
        // Booleans and numbers.
        {"true as int32", Of(true), DataKind::Int32, Of<std::int32_t>(1)},
        {"false as double", Of(false), DataKind::Double, Of(0.0)},
        {"true as float", Of(true), DataKind::Float, Of(1.0f)},
        {"int32 0 as bool", Of<std::int32_t>(0), DataKind::Bool, Of(false)},
        {"int64 -7 as bool", Of<std::int64_t>(-7), DataKind::Bool, Of(true)},
        {"double -0 as bool", Of(-0.0), DataKind::Bool, Of(false)},
        {"double NaN as bool", Of(kNaN), DataKind::Bool, Of(true)},
        // Text to bool.
        {"\"True\" as bool", Text("True"), DataKind::Bool, Of(true)},
        {"\" false \" as bool", Text(" false "), DataKind::Bool, Of(false)},
        {"\"TRUE\" as bool", Text("TRUE"), DataKind::Bool, Of(true)},
        {"\"abc\" as bool", Text("abc"), DataKind::Bool, std::nullopt},
        {"\"1\" as bool", Text("1"), DataKind::Bool, std::nullopt},
        {"\"\" as bool", Text(""), DataKind::Bool, std::nullopt},
        // Text to integers.
        {"\" 42 \" as int32", Text(" 42 "), DataKind::Int32, Of<std::int32_t>(42)},
        {"\"+7\" as int64", Text("+7"), DataKind::Int64, Of<std::int64_t>(7)},
        {"\"-2147483648\" as int32", Text("-2147483648"), DataKind::Int32, Of<std::int32_t>(INT32_MIN)},
        {"\"2147483648\" as int32", Text("2147483648"), DataKind::Int32, std::nullopt},
        {"\"-9223372036854775808\"", Text("-9223372036854775808"), DataKind::Int64,
         Of<std::int64_t>(INT64_MIN)},
        {"\"4.0\" as int32", Text("4.0"), DataKind::Int32, std::nullopt},
        {"\"1e3\" as int32", Text("1e3"), DataKind::Int32, std::nullopt},
        {"\"-0\" as uint64", Text("-0"), DataKind::UInt64, Of<std::uint64_t>(0)},
        {"\"-1\" as uint64", Text("-1"), DataKind::UInt64, std::nullopt},
        {"\"abc\" as int32", Text("abc"), DataKind::Int32, std::nullopt},
        // Text to floating kinds, the same on every machine.
        {"\"2.5\" as double", Text("2.5"), DataKind::Double, Of(2.5)},
        {"\"1,234.5\" as double", Text("1,234.5"), DataKind::Double, Of(1234.5)},
        {"\"-1.5e3\" as float", Text("-1.5e3"), DataKind::Float, Of(-1500.0f)},
        {"\".5\" as double", Text(".5"), DataKind::Double, Of(0.5)},
        {"\"5.\" as double", Text("5."), DataKind::Double, Of(5.0)},
        {"\"nan\" as double", Text("nan"), DataKind::Double, Of(kNaN)},
        {"\"-Infinity\" as double", Text("-Infinity"), DataKind::Double, Of(-kInf)},
        {"\"1e400\" as double", Text("1e400"), DataKind::Double, Of(kInf)},
        {"\"0.001e-400\" as double", Text("0.001e-400"), DataKind::Double, Of(0.0)},
        {"\"1e39\" as float", Text("1e39"), DataKind::Float, Of(kFloatInf)},
        {"\"2E+2\" as double", Text("2E+2"), DataKind::Double, Of(200.0)},
        {"\"1e\" as double", Text("1e"), DataKind::Double, std::nullopt},
        {"\"1e-\" as double", Text("1e-"), DataKind::Double, std::nullopt},
        {"an exponent past any int as double", Text("1e99999999999999"), DataKind::Double, Of(kInf)},
        {"a negative one past any int", Text("1e-99999999999999"), DataKind::Double, Of(0.0)},
        {"leading zeros under a saturated exponent", Text(manyDigits.c_str()), DataKind::Double, Of(kInf)},
        {"\"1.2.3\" as double", Text("1.2.3"), DataKind::Double, std::nullopt},
        {"\"0x10\" as double", Text("0x10"), DataKind::Double, std::nullopt},
        {"\",5\" as double", Text(",5"), DataKind::Double, std::nullopt},
        {"\"inf\" as double", Text("inf"), DataKind::Double, std::nullopt},
        // Anything with a text form, to text.
        {"true as text", Of(true), DataKind::Text, Text("True")},
        {"int32 as text", Of<std::int32_t>(-5), DataKind::Text, Text("-5")},
        {"float as text", Of(0.1f), DataKind::Text, Text("0.1")},
        {"double 1e20 as text", Of(1e20), DataKind::Text, Text("1E+20")},
        {"char as text", Of(Char16{u'A'}), DataKind::Text, Text("A")},
        {"decimal as text", Of(Decimal{"-12.50"}), DataKind::Text, Text("-12.50")},
        {"date-time as text", date, DataKind::Text, Text("01/15/2024 13:45:30")},
        // Characters and decimals to numbers.
        {"char as int32", Of(Char16{u'A'}), DataKind::Int32, Of<std::int32_t>(65)},
        {"char as bool", Of(Char16{u'A'}), DataKind::Bool, std::nullopt},
        {"decimal 2.5 as int32", Of(Decimal{"2.5"}), DataKind::Int32, Of<std::int32_t>(2)},
        {"decimal 3.5 as int64", Of(Decimal{"3.5"}), DataKind::Int64, Of<std::int64_t>(4)},
        {"decimal 0 as bool", Of(Decimal{"0"}), DataKind::Bool, Of(false)},
        // Null, records and lists.
        {"null as text", Null{}, DataKind::Text, Null{}},
        {"null as sessions", Null{}, DataKind::Sessions, Null{}},
        {"null as int32", Null{}, DataKind::Int32, std::nullopt},
        {"null as bool", Null{}, DataKind::Bool, std::nullopt},
        {"colour as colour", Of(SerializedColor{}), DataKind::Color, Of(SerializedColor{})},
        {"colour as text", Of(SerializedColor{}), DataKind::Text, std::nullopt},
        {"sessions as sessions", sessions, DataKind::Sessions, sessions},
        {"sessions as text", sessions, DataKind::Text, std::nullopt},
        {"text as sessions", Text("abc"), DataKind::Sessions, std::nullopt},
        {"time span as text", Of(TimeSpan{10}), DataKind::Text, std::nullopt},
        {"time span as int64", Of(TimeSpan{10}), DataKind::Int64, std::nullopt},
        {"date-time as int64", date, DataKind::Int64, std::nullopt},
        {"int array as int32", std::make_shared<Int32Array>(Int32Array{1}), DataKind::Int32, std::nullopt},
    };

    // The rows that cannot be converted log a warning each, which would otherwise clutter the test
    // output.
    engine::Log::SetStderrEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink and the dictionary are new for each row. Warnings are given once per key and
        // kind, and the rows all use "key", so a shared dictionary would swallow later warnings.
        engine::CapturingLogSink sink;
        DataDict dict;
        dict.SetData("key", c.stored);
        // Chosen by the kind asked for, not the stored one, because the caller's default has the
        // type of the answer.
        const DataValue fallback = DefaultFor(c.kind);

        const DataValue answer = dict.GetDataAs("key", fallback, c.kind);

        if (c.expected) {
            EXPECT_TRUE(SameValue(answer, *c.expected))
                << DataValueKindName(answer) << " " << DataValueText(answer);
            // A successful conversion is silent, even when it loses precision, as with 2.5 read as
            // 2.
            EXPECT_TRUE(sink.Lines().empty());
        } else {
            EXPECT_TRUE(SameValue(answer, fallback))
                << DataValueKindName(answer) << " " << DataValueText(answer);
            // Must be exactly one line, because the check below reads the first.
            ASSERT_EQ(sink.Lines().size(), 1u);
            EXPECT_EQ(sink.Lines()[0].level, engine::LogLevel::Warning);
        }
        // Reading never rewrites the entry, whatever the answer.
        ASSERT_NE(dict.Dict().Find("key"), nullptr);
        // Compares with SameValue, so that rows which store NaN pass as well. An int32 read as
        // text must still be an int32 here.
        EXPECT_TRUE(SameValue(*dict.Dict().Find("key"), c.stored));
        // The key was present, so a fallback must not add or store anything.
        EXPECT_EQ(dict.Dict().Count(), 1u);
    }
    engine::Log::SetStderrEnabled(true);
}

// For tests that make several reads from one dictionary, where what an earlier read stored or
// logged matters to a later one.
class DataDictReadTest : public ::testing::Test {
protected:
    DataDictReadTest() { engine::Log::SetStderrEnabled(false); }
    ~DataDictReadTest() override { engine::Log::SetStderrEnabled(true); }

    engine::CapturingLogSink sink;
    DataDict dict;
};

// A missing key is treated differently from an unconvertible one: the default is written into the
// dictionary, so the first caller's default decides what later callers get.
TEST_F(DataDictReadTest, MissingKeyStoresTheDefaultOfTheKindAskedFor) {
    EXPECT_EQ(dict.GetData<std::int32_t>("count", 0), 0);
    // An optional string without a value is stored as a null, so the key exists afterwards.
    EXPECT_EQ(dict.GetData<std::optional<std::string>>("name", std::nullopt), std::nullopt);
    EXPECT_EQ(dict.GetData<float>("ratio", 0.5f), 0.5f);

    ASSERT_NE(dict.Dict().Find("count"), nullptr);
    // Of compares the kind too, so the default must be stored as an int32 and not as some wider
    // number.
    EXPECT_EQ(*dict.Dict().Find("count"), Of<std::int32_t>(0));
    EXPECT_EQ(*dict.Dict().Find("name"), DataValue(Null{}));
    EXPECT_EQ(*dict.Dict().Find("ratio"), Of(0.5f));
    // Later reads see the stored default, whatever default they bring.
    EXPECT_EQ(dict.GetData<std::int32_t>("count", 7), 0);
}

TEST_F(DataDictReadTest, UnconvertibleValueWarnsOncePerKeyAndKind) {
    dict.SetData("sound", Text("abc"));
    EXPECT_TRUE(dict.GetData<bool>("sound", true));
    // Gets its own default, false, and not the true from the read before: an unconvertible read
    // stores no default.
    EXPECT_FALSE(dict.GetData<bool>("sound", false));
    EXPECT_EQ(dict.GetData<std::int32_t>("sound", 3), 3);

    const auto lines = sink.Lines();
    // Three reads give two warnings. The second Boolean read repeats a key and kind already
    // reported, while Int32 is a new kind for the same key.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message,
              "\"sound\" holds String \"abc\", which cannot be read as Boolean: using the default");
    EXPECT_EQ(lines[1].message,
              "\"sound\" holds String \"abc\", which cannot be read as Int32: using the default");
    // The text stays in place, so a later read that asks for a string still finds "abc".
    EXPECT_EQ(*dict.Dict().Find("sound"), Text("abc"));
}

// Lists are handed out by shared pointer and not copied, so a caller that changes the list it read
// changes the stored data directly, without a SetData.
TEST_F(DataDictReadTest, ObjectValuesAreTheVeryObjectsHeld) {
    const auto sessions = std::make_shared<SessionList>();
    dict.SetData("Sessions", sessions);
    const auto read = dict.GetData<std::shared_ptr<SessionList>>("Sessions", nullptr);
    // Compares pointers. Two separate empty lists would fail here although their contents match.
    ASSERT_EQ(read, sessions);
    read->push_back(SessionData{});
    // Looks the entry up again in the dictionary, so the added session is seen through the stored
    // pointer and not through the caller's.
    EXPECT_EQ(std::get<std::shared_ptr<SessionList>>(*dict.Dict().Find("Sessions"))->size(), 1u);
}

} // namespace
} // namespace decant
