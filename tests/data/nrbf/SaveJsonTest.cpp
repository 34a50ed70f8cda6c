// The canonical JSON form: printed exactly as the reference reader prints the fixtures, read as
// its writer reads them.

#include "data/nrbf/SaveJson.h"

#include "Fixtures.h"
#include "data/nrbf/SaveCodec.h"
#include "data/nrbf/SaveTypes.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace decant::nrbf {
namespace {

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave the helper and let the test run on. It has to come before the first
// *test::NrbfFixtureDir(), since that optional is empty when the fixtures are absent.
#define SKIP_WITHOUT_FIXTURES()                                                                              \
    if (!test::NrbfFixtureDir())                                                                             \
    GTEST_SKIP() << "the shared fixtures (" DECANT_SHARED_DIR "/nrbf/fixtures) are not here"

// A refused text is recorded as a failure with the parser's message, and the caller goes on with
// empty content. ADD_FAILURE is used because the ASSERT macros return without a value and so
// cannot stand in a function that returns one. Callers that index the entries check their number
// first.
SaveContent Parsed(std::string_view json) {
    auto result = ParseSaveJson(json);
    if (!result) {
        ADD_FAILURE() << result.Error().message;
        return {};
    }
    return std::move(result).Value();
}

// Wraps the text of an entry in an otherwise valid document, so that whatever a case finds comes
// from the entry. "count" stays 1 even when the body holds two entries, as in the case "first of
// two wrong entries", where the fault reported is still that of the first entry.
std::string Entry(std::string_view body) {
    return "{\"root\": \"DataDict\", \"count\": 1, \"entries\": [" + std::string(body) + "]}";
}

// Gives a copy, because the parsed content ends with this call; a list or array stays alive
// through the copied shared_ptr. If there is not exactly one entry the failure is recorded and
// Null comes back, so a std::get for another kind in the caller throws instead of reading an entry
// that is not there.
DataValue OnlyValue(std::string_view entry) {
    const SaveContent content = Parsed(Entry(entry));
    if (content.entries.size() != 1) {
        ADD_FAILURE() << "no single entry in " << entry;
        return Null{};
    }
    return content.entries[0].second;
}

// Goes from the binary fixture through ReadSave and DumpSaveJson and compares with the stored text
// byte for byte, so spacing, member order and number formatting count as much as the values.
// Fixtures that are meant to be unreadable have no place here and are passed over.
TEST(SaveJson, PrintsEveryFixtureAsTheReferenceReader) {
    SKIP_WITHOUT_FIXTURES();
    const auto dir = *test::NrbfFixtureDir();
    for (const std::string& name : test::NrbfFixtureNames()) {
        if (test::IsUnreadableFixture(name)) continue;
        SCOPED_TRACE(name);
        const auto read = ReadSave(test::ReadBytes(dir / (name + ".bin")));
        ASSERT_TRUE(read) << read.Error().message;
        const std::string expected = test::ReadText(dir / (name + ".json"));
        const std::string printed = DumpSaveJson(*read);
        // The form with four iterators stops at the end of the shorter text. When one text is a
        // prefix of the other, the offset reported is therefore the length of the shorter one, and
        // nothing is read past either end.
        const auto mismatch = std::mismatch(printed.begin(), printed.end(), expected.begin(), expected.end());
        EXPECT_EQ(printed, expected) << "first difference at byte " << (mismatch.first - printed.begin());
    }
}

// The way back from the test above: the stored JSON alone must hold enough to rebuild the binary
// file exactly. Printing the parsed content again then shows that parsing lost nothing which the
// text had.
TEST(SaveJson, EveryFixtureParsesToItsBytes) {
    SKIP_WITHOUT_FIXTURES();
    const auto dir = *test::NrbfFixtureDir();
    for (const std::string& name : test::NrbfFixtureNames()) {
        if (test::IsUnreadableFixture(name)) continue;
        SCOPED_TRACE(name);
        const std::string json = test::ReadText(dir / (name + ".json"));
        const SaveContent content = Parsed(json);
        EXPECT_EQ(WriteSave(content), test::ReadBytes(dir / (name + ".bin")));
        EXPECT_EQ(DumpSaveJson(content), json);
    }
}

TEST(SaveJson, TextsAreEscapedAsTheReferenceReaderEscapes) {
    SaveContent content;
    // The spaces between the escapes matter: a \x escape in C++ takes every hex digit that follows
    // it, so a letter from a to f or a digit right behind one would become part of it.
    content.entries = {
        {"t",
         std::string(
             "q\" b\\ \n\r\t \b\f \x01 \x1f \x7f \xe2\x80\xa8 \xe2\x80\xa9 \xc3\xa9 \xf0\x9f\x98\x80 /")},
        {"lone", Char16{u'\xdc00'}},
        {"tab", Char16{u'\t'}},
    };
    EXPECT_EQ(
        DumpSaveJson(content),
        "{\n  \"root\": \"DataDict\",\n  \"count\": 3,\n  \"entries\": [\n"
        "    {\"key\": \"t\", \"type\": \"System.String\", \"value\": \"q\\\" b\\\\ \\n\\r\\t \\u0008\\u000c "
        "\\u0001 \\u001f \\u007f \\u2028 \\u2029 \xc3\xa9 \xf0\x9f\x98\x80 /\"},\n"
        "    {\"key\": \"lone\", \"type\": \"System.Char\", \"value\": \"\\udc00\"},\n"
        "    {\"key\": \"tab\", \"type\": \"System.Char\", \"value\": \"\\t\"}\n  ]\n}\n");
}

// An empty dictionary and a null one both have count 0 and no entries, so the extra "dict": null
// is what tells them apart. The last check shows that the parser turns that member back into
// dictIsNull.
TEST(SaveJson, ShapesWithoutEntriesPrintAsTheReferenceReader) {
    EXPECT_EQ(DumpSaveJson(SaveContent{}),
              "{\n  \"root\": \"DataDict\",\n  \"count\": 0,\n  \"entries\": []\n}\n");
    SaveContent nullDict;
    nullDict.dictIsNull = true;
    EXPECT_EQ(DumpSaveJson(nullDict),
              "{\n  \"root\": \"DataDict\",\n  \"count\": 0,\n  \"dict\": null,\n  \"entries\": []\n}\n");
    EXPECT_TRUE(Parsed(DumpSaveJson(nullDict)).dictIsNull);
}

TEST(SaveJson, ValuesReadAsTheReferenceWriterReadsThem) {
    struct Case {
        const char* entry;
        DataValue value;
    };
    // Some rows sit on an edge. 0x3E99999A is 0.3f, so reading 0.3 and not 1.5 proves that the
    // bits were taken. Bits also work without the 0x prefix and beside a null value. A Single may
    // be written as the integer 2, -0 is a valid integer 0, and the decimal "1.5e3" is stored
    // written out as "1500".
    const std::vector<Case> cases = {
        // "bits" wins; without it the value is parsed the runtime's way.
        {R"({"key": "k", "type": "System.Single", "value": 1.5, "bits": "0x3E99999A"})", 0.3f},
        {R"({"key": "k", "type": "System.Single", "value": 0.3})", 0.3f},
        {R"({"key": "k", "type": "System.Single", "value": 2})", 2.0f},
        {R"({"key": "k", "type": "System.Double", "value": 9.416858783101222E-112})",
         std::bit_cast<double>(std::uint64_t{0x28E21E0A028ECC9C})},
        {R"({"key": "k", "type": "System.Double", "value": "-Infinity"})",
         -std::numeric_limits<double>::infinity()},
        {R"({"key": "k", "type": "System.Double", "bits": "3FF0000000000000", "value": null})", 1.0},
        {R"({"key": "k", "type": "System.Int64", "value": -9223372036854775808})", std::int64_t{INT64_MIN}},
        {R"({"key": "k", "type": "System.UInt64", "value": 18446744073709551615})",
         std::uint64_t{UINT64_MAX}},
        {R"({"key": "k", "type": "System.SByte", "value": -0})", std::int8_t{0}},
        {R"({"key": "k", "type": "System.Decimal", "value": "1.5e3"})", Decimal{"1500"}},
        {R"({"key": "k", "type": "System.Char", "value": "\u4e2d"})", Char16{u'\u4e2d'}},
        // "text" members and unknown ones are ignored, member order does not matter.
        {R"({"type": "System.DateTime", "value": {"text": "whenever", "kind": "Local", "ticks": 5}, "key": "k"})",
         DateTime{5, DateTimeKind::Local}},
        {R"({"key": "k", "type": "System.TimeSpan", "value": {"ticks": -7, "text": "?"}, "note": 1})",
         TimeSpan{-7}},
        {R"({"key": "k", "type": "SerializedColor", "value": "anything"})", SerializedColor{}},
        {R"({"key": "k", "type": "null", "value": null})", Null{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const DataValue value = OnlyValue(c.entry);
        // The kind is compared before the value, and the test stops here if it differs: the
        // std::get<float> on the expected value below would throw for another kind. It also makes
        // an Int64 read as a Double show up as a wrong kind and not just as a wrong value.
        ASSERT_EQ(value.index(), c.value.index());
        if (const auto* single = std::get_if<float>(&value))
            EXPECT_EQ(std::bit_cast<std::uint32_t>(*single),
                      std::bit_cast<std::uint32_t>(std::get<float>(c.value)));
        else
            EXPECT_EQ(value, c.value);
    }
    // A NaN given by name has the runtime's own bits.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(
                  std::get<float>(OnlyValue(R"({"key": "k", "type": "System.Single", "value": "NaN"})"))),
              0xFFC00000u);
    // A NaN is unequal even to itself, so these two cases cannot stand in the table, where doubles
    // are compared with ==. The expected patterns have the sign bit set: 0xFFF8000000000000 here,
    // against the 0x7FF8000000000000 that many C++ libraries give for a quiet NaN.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(
                  std::get<double>(OnlyValue(R"({"key": "k", "type": "System.Double", "value": "NaN"})"))),
              0xFFF8000000000000u);
}

// A null inside a list or array is an element of its own and keeps its place: it becomes
// std::nullopt, which for texts is different from the empty text beside it. The results are
// dereferenced before they are compared, because comparing two shared_ptr would compare addresses.
TEST(SaveJson, ListsAndArraysRead) {
    const auto sessions = std::get<std::shared_ptr<SessionList>>(OnlyValue(
        R"({"key": "Sessions", "type": "System.Collections.Generic.List`1[SessionData]", "value": [
             {"Time": {"ticks": 1, "kind": "Utc"}, "Length": {"ticks": 2}}, null]})"));
    EXPECT_EQ(*sessions, (SessionList{SessionData{{1, DateTimeKind::Utc}, {2}}, std::nullopt}));
    EXPECT_EQ(*std::get<std::shared_ptr<Int32Array>>(
                  OnlyValue(R"({"key": "k", "type": "System.Int32[]", "value": [1, -2147483648]})")),
              (Int32Array{1, INT32_MIN}));
    EXPECT_EQ(*std::get<std::shared_ptr<StringArray>>(
                  OnlyValue(R"({"key": "k", "type": "System.String[]", "value": ["a", null, ""]})")),
              (StringArray{"a", std::nullopt, ""}));
}

TEST(SaveJson, MalformedOrUnsupportedJsonIsRefused) {
    // Each text has one fault, and many lie just past a limit: 256 for a Byte,
    // 18446744073709551616 for a UInt64, nine hex digits for the 32 bits of a Single, one tick
    // after the last of the year 9999. "no value" uses SerializedColor on purpose: the value of
    // that type is ignored, yet the member must be there. The ill-formed key is not a raw string,
    // since \xff has to work as an escape.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "{\"root\": "},
        {"trailing text", "{\"entries\": []} x"},
        {"root is an array", "[]"},
        {"no entries", "{\"root\": \"DataDict\"}"},
        {"entries not an array", "{\"entries\": {}}"},
        {"entry not an object", "{\"entries\": [1]}"},
        {"no key", Entry(R"({"type": "System.Int32", "value": 1})")},
        {"key not text", Entry(R"({"key": 1, "type": "System.Int32", "value": 1})")},
        {"no type", Entry(R"({"key": "k", "value": 1})")},
        {"no value", Entry(R"({"key": "k", "type": "SerializedColor"})")},
        {"unknown type", Entry(R"({"key": "k", "type": "System.Guid", "value": "x"})")},
        {"key twice", "{\"entries\": [{\"key\": \"k\", \"type\": \"null\", \"value\": null}, "
                      "{\"key\": \"k\", \"type\": \"null\", \"value\": null}]}"},
        {"null with a value", Entry(R"({"key": "k", "type": "null", "value": 0})")},
        {"bool as a number", Entry(R"({"key": "k", "type": "System.Boolean", "value": 1})")},
        {"integer out of range", Entry(R"({"key": "k", "type": "System.Byte", "value": 256})")},
        {"integer with a fraction", Entry(R"({"key": "k", "type": "System.Int32", "value": 1.0})")},
        {"integer past 64 bits",
         Entry(R"({"key": "k", "type": "System.UInt64", "value": 18446744073709551616})")},
        {"integer as text", Entry(R"({"key": "k", "type": "System.Int32", "value": "1"})")},
        {"float bits too long",
         Entry(R"({"key": "k", "type": "System.Single", "value": 0, "bits": "0x100000000"})")},
        {"float bits not hex", Entry(R"({"key": "k", "type": "System.Single", "value": 0, "bits": "0xZZ"})")},
        {"float overflow", Entry(R"({"key": "k", "type": "System.Single", "value": 1e39})")},
        {"char of two units", Entry(R"({"key": "k", "type": "System.Char", "value": "ab"})")},
        {"char past the first plane", Entry(R"({"key": "k", "type": "System.Char", "value": "😀"})")},
        {"decimal not text", Entry(R"({"key": "k", "type": "System.Decimal", "value": 1})")},
        {"date-time kind unknown",
         Entry(R"({"key": "k", "type": "System.DateTime", "value": {"ticks": 0, "kind": "utc"}})")},
        {"date-time after 9999",
         Entry(
             R"({"key": "k", "type": "System.DateTime", "value": {"ticks": 3155378976000000000, "kind": "Utc"}})")},
        {"negative date-time",
         Entry(R"({"key": "k", "type": "System.DateTime", "value": {"ticks": -1, "kind": "Utc"}})")},
        {"session without Length",
         Entry(
             R"({"key": "k", "type": "System.Collections.Generic.List`1[SessionData]", "value": [{"Time": {"ticks": 0, "kind": "Utc"}}]})")},
        {"int array with text", Entry(R"({"key": "k", "type": "System.Int32[]", "value": ["1"]})")},
        {"text array with a number", Entry(R"({"key": "k", "type": "System.String[]", "value": [1]})")},
        {"lone surrogate escape", Entry(R"({"key": "\ud800", "type": "null", "value": null})")},
        {"ill-formed UTF-8", Entry("{\"key\": \"\xff\", \"type\": \"null\", \"value\": null}")},
        {"nested 100 deep", std::string(100, '[') + std::string(100, ']')},
    };
    for (const auto& [name, json] : cases) {
        SCOPED_TRACE(name);
        const auto result = ParseSaveJson(json);
        // Error() is read on the next line and needs a failed result, so a text that is accepted
        // ends the whole test here; the trace names the case.
        ASSERT_FALSE(result);
        EXPECT_FALSE(result.Error().message.empty());
    }
}

// The reader takes each member where it first stands, whatever comes before or after it; a
// "value" written before its "type" is kept until the type says how to read it.
TEST(SaveJson, MembersCountWhereTheyFirstStandInAnyOrder) {
    struct Case {
        const char* name;
        std::string json;
        DataValue value;
    };
    // Every row puts something misleading beside what counts. In the second, the object under
    // "value" is no number, but 0x3F800000 gives 1.0f. In the third, the later "x", "null" and 2
    // would each be an error if they replaced the first members. In the last, the "entries" inside
    // "note" is nested and the second one at the root comes too late, so the array with 7 is the
    // one read.
    const std::vector<Case> cases = {
        {"value before type",
         Entry(R"({"value": [{"Time": {"kind": "Utc", "ticks": 4}, "Length": {"ticks": 9}},
             null], "key": "k", "type": "System.Collections.Generic.List`1[SessionData]"})"),
         std::make_shared<SessionList>(SessionList{SessionData{{4, DateTimeKind::Utc}, {9}}, std::nullopt})},
        {"bits after a value that is no number",
         Entry(R"({"value": {"x": [1]}, "type": "System.Single", "key": "k", "bits": "0x3F800000"})"), 1.0f},
        {"second value, type and key ignored",
         Entry(R"({"key": "k", "type": "System.Int32", "value": 1, "value": "x", "type": "null", "key": 2})"),
         std::int32_t{1}},
        {"second ticks and kind ignored", Entry(R"({"key": "k", "type": "System.DateTime",
                   "value": {"ticks": 3, "kind": "Local", "ticks": "x", "kind": 1, "more": {"ticks": []}}})"),
         DateTime{3, DateTimeKind::Local}},
        {"containers under ignored members",
         R"({"note": [{"entries": 1}], "entries": [{"key": "k", "text": [[{}]], "type": "System.Int32[]",
             "value": [7]}], "entries": 5, "dict": {"a": [null]}})",
         std::make_shared<Int32Array>(Int32Array{7})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveContent content = Parsed(c.json);
        ASSERT_EQ(content.entries.size(), 1u);
        EXPECT_EQ(content.entries[0].first, "k");
        const DataValue& value = content.entries[0].second;
        // The kinds are compared directly, but the values through their printed form. Lists and
        // arrays are held by shared_ptr, so == on two values would compare addresses and fail for
        // equal lists that were built separately.
        ASSERT_EQ(value.index(), c.value.index());
        EXPECT_EQ(DumpSaveJson(content), DumpSaveJson(SaveContent{false, {{"k", c.value}}}));
    }
}

// What is judged first: the text must be JSON as a whole, then the root, then the entries in
// order; the first wrong one is the one named.
TEST(SaveJson, TheFirstFaultInReadingOrderIsTheOneReported) {
    // Only the start of the message is given, so that what follows it, such as the position after
    // "byte ", may vary.
    struct Case {
        const char* name;
        std::string json;
        std::string messageStart;
    };
    // Most rows hold two faults or a misleading neighbour. In the first, the entry 1 is no object,
    // but the text breaks off later at "x": }, and the syntax error is the one reported. In the
    // second, 70 brackets inside the root object pass the 64 levels. With two bad entries, 300 for
    // the Byte "a" is named and the null "b" with a value is not.
    const std::vector<Case> cases = {
        {"broken text after a wrong entry", "{\"entries\": [1], \"x\": }", "byte "},
        {"too deep after a wrong entry",
         "{\"entries\": [1], \"x\": " + std::string(70, '[') + std::string(70, ']') + "}",
         "the JSON nests deeper than 64 levels"},
        {"first of two wrong entries",
         Entry(
             R"({"key": "a", "type": "System.Byte", "value": 300}, {"key": "b", "type": "null", "value": 1})"),
         "the entry \"a\": the value is not an integer of the type's range"},
        {"key missing before type missing", Entry(R"({"value": 1})"), "an entry has no text \"key\""},
        {"type not text", Entry(R"({"key": "k", "type": ["System.Int32"], "value": 1})"),
         "the entry \"k\" has no text \"type\""},
        {"unknown type with a value before it",
         Entry(R"({"value": [1, {"a": 2}], "key": "k", "type": "Guid"})"),
         "the entry \"k\": the type \"Guid\" is not one a save can hold"},
        {"session whose time is no object",
         Entry(R"({"key": "k", "type": "System.Collections.Generic.List`1[SessionData]",
                   "value": [{"Time": [], "Length": {"ticks": 1}}]})"),
         "the entry \"k\": a session lacks its Time or Length"},
        {"date-time as an array",
         Entry(R"({"key": "k", "type": "System.DateTime", "value": [{"ticks": 1}]})"),
         "the entry \"k\": the value is not a date-time with ticks and kind"},
        {"entries missing beside a dict", "{\"dict\": {}, \"entriesX\": []}",
         "\"entries\" is missing or not an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ParseSaveJson(c.json);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.Error().message.starts_with(c.messageStart)) << result.Error().message;
    }
    // A null dictionary stands whatever the entries hold, before it or after it.
    for (const char* json :
         {R"({"entries": [1, {"key": 2}], "dict": null})", R"({"dict": null, "entries": 5})"})
        EXPECT_TRUE(Parsed(json).dictIsNull) << json;
}

// Tells SameValue at compile time which kinds are held by shared_ptr and have to be compared
// through the pointer. The general case is false and the specialization below makes it true.
template <typename T> constexpr bool kIsShared = false;
template <typename T> constexpr bool kIsShared<std::shared_ptr<T>> = true;

// Equal values: floats by their bits (NaN payloads too), lists and arrays by what they hold.
bool SameValue(const DataValue& a, const DataValue& b) {
    if (a.index() != b.index()) return false;
    // The visit unwraps only a; the index check above has shown that b holds the same kind, so
    // std::get does not throw. Bits are compared because == would call a NaN different from itself
    // and would let -0.0 pass for 0.0. For shared kinds, two null pointers are equal, and a null
    // one differs from one that holds something, even an empty list.
    return std::visit(
        [&b](const auto& left) {
            using T = std::decay_t<decltype(left)>;
            const T& right = std::get<T>(b);
            if constexpr (std::is_same_v<T, float>)
                return std::bit_cast<std::uint32_t>(left) == std::bit_cast<std::uint32_t>(right);
            else if constexpr (std::is_same_v<T, double>)
                return std::bit_cast<std::uint64_t>(left) == std::bit_cast<std::uint64_t>(right);
            else if constexpr (kIsShared<T>)
                return left && right ? *left == *right : left == right;
            else
                return left == right;
        },
        a);
}

// Sends one content through DumpSaveJson and ParseSaveJson and compares it in three ways: value by
// value, by printing it again, and by the bytes WriteSave makes of it. It needs no fixtures, so it
// runs everywhere.
TEST(SaveJson, EveryKindSurvivesPrintingAndParsing) {
    auto sessions = std::make_shared<SessionList>(SessionList{
        SessionData{{638400000000000000, DateTimeKind::Local}, {std::numeric_limits<std::int64_t>::min()}},
        std::nullopt});
    // At least one sample of every kind of the type table; some kinds have a hard case or two more.
    SaveContent content;
    // The hard cases: "f" is a NaN with the payload 0x123, which the name "NaN" alone could not
    // bring back, and "d" is -0.0. "c" and "s" need escaping. "none" is an empty list and must not
    // come back as Null, and "texts" holds a single null, which must not come back as an empty
    // array.
    content.entries = {
        {"nothing", Null{}},
        {"b", false},
        {"u8", std::uint8_t{255}},
        {"i8", std::int8_t{-128}},
        {"i16", std::int16_t{-1}},
        {"u16", std::uint16_t{65535}},
        {"i32", std::int32_t{INT32_MIN}},
        {"u32", std::uint32_t{7}},
        {"i64", std::int64_t{INT64_MIN}},
        {"u64", std::uint64_t{UINT64_MAX}},
        {"f", std::bit_cast<float>(0x7FC00123u)},
        {"d", std::bit_cast<double>(std::uint64_t{0x8000000000000000})},
        {"c", Char16{u'"'}},
        {"dec", Decimal{"-0.001"}},
        {"s", std::string("\xe2\x80\xa8\x7f\"")},
        {"when", DateTime{kMaxDateTimeTicks, DateTimeKind::Utc}},
        {"unspecified", DateTime{0, DateTimeKind::Unspecified}},
        {"span", TimeSpan{-1}},
        {"col", SerializedColor{}},
        {"Sessions", sessions},
        {"none", std::make_shared<SessionList>()},
        {"ints", std::make_shared<Int32Array>()},
        {"someInts", std::make_shared<Int32Array>(Int32Array{INT32_MIN, 0, INT32_MAX})},
        {"texts", std::make_shared<StringArray>(StringArray{std::nullopt})},
    };
    // Gathers the variant index of each sample and holds it against the type table, where kind is
    // the same index. A type added to the table without a sample here fails the test by name.
    std::set<std::size_t> sampled;
    for (const auto& entry : content.entries)
        sampled.insert(entry.second.index());
    for (const SaveType& type : SaveTypes())
        EXPECT_TRUE(sampled.contains(type.kind)) << "no sample of " << type.name;

    const std::string json = DumpSaveJson(content);
    const SaveContent back = Parsed(json);
    // The loop below indexes both lists with one counter, so the test must stop here if the
    // numbers of entries differ.
    ASSERT_EQ(back.entries.size(), content.entries.size()) << json;
    for (std::size_t i = 0; i < content.entries.size(); ++i) {
        const auto& [key, value] = content.entries[i];
        SCOPED_TRACE(key);
        EXPECT_EQ(back.entries[i].first, key);
        EXPECT_TRUE(SameValue(back.entries[i].second, value)) << SaveJsonTypeName(back.entries[i].second);
    }
    // Equal text and equal bytes also cover what SameValue does not look at, such as the order and
    // form in which the whole save is written.
    EXPECT_EQ(DumpSaveJson(back), json);
    EXPECT_EQ(WriteSave(back), WriteSave(content));
}

} // namespace
} // namespace decant::nrbf
