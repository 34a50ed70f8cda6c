// Writing saves: the runtime's bytes for the shared fixtures, every value kind back as written,
// and what the writer repairs so that a written save always reads.

#include "Fixtures.h"
#include "data/nrbf/SaveCodec.h"
#include "data/nrbf/SaveWriter.h"

#include <gtest/gtest.h>

namespace decant::nrbf {
namespace {

// A failed read is recorded with ADD_FAILURE, because the ASSERT macros only work in functions
// returning void. The test then runs on with empty content, which the caller's own comparison gets
// to see.
SaveContent ReadBack(const std::vector<std::uint8_t>& bytes) {
    const auto result = ReadSave(bytes);
    if (!result) {
        ADD_FAILURE() << "the written save does not read: " << result.Error().message;
        return {};
    }
    return *result;
}

// Equal content, comparing the lists and arrays by what they hold.
void ExpectSameContent(const SaveContent& actual, const SaveContent& expected) {
    EXPECT_EQ(actual.dictIsNull, expected.dictIsNull);
    // Asserted, since the loop indexes both lists by the same i. A failed ASSERT leaves only this
    // function, and the calling test goes on.
    ASSERT_EQ(actual.entries.size(), expected.entries.size());
    for (std::size_t i = 0; i < actual.entries.size(); ++i) {
        const auto& [key, value] = actual.entries[i];
        SCOPED_TRACE(key);
        EXPECT_EQ(key, expected.entries[i].first);
        const DataValue& want = expected.entries[i].second;
        // Both sides must hold the same alternative before the branches below, since std::get
        // throws on any other.
        ASSERT_EQ(value.index(), want.index());
        // Comparing two shared pointers with == compares addresses, so lists and arrays are
        // dereferenced first; neither pointer may be null here. The bit comparison for floats and
        // doubles also tells -0.0 from 0.0, which == would call equal.
        if (const auto* list = std::get_if<std::shared_ptr<SessionList>>(&value))
            EXPECT_EQ(**list, *std::get<std::shared_ptr<SessionList>>(want));
        else if (const auto* numbers = std::get_if<std::shared_ptr<Int32Array>>(&value))
            EXPECT_EQ(**numbers, *std::get<std::shared_ptr<Int32Array>>(want));
        else if (const auto* texts = std::get_if<std::shared_ptr<StringArray>>(&value))
            EXPECT_EQ(**texts, *std::get<std::shared_ptr<StringArray>>(want));
        else if (const auto* single = std::get_if<float>(&value)) // NaN != NaN: compare the bits
            EXPECT_EQ(std::bit_cast<std::uint32_t>(*single),
                      std::bit_cast<std::uint32_t>(std::get<float>(want)));
        else if (const auto* number = std::get_if<double>(&value))
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*number),
                      std::bit_cast<std::uint64_t>(std::get<double>(want)));
        else
            EXPECT_EQ(value, want);
    }
}

// Compares bytes rather than content, so a change in record order, object ids or sharing fails
// here even when the save would still read back equal.
TEST(SaveWrite, FixturesComeOutByteForByte) {
    const auto dir = test::NrbfFixtureDir();
    if (!dir) GTEST_SKIP() << "the shared fixtures (" DECANT_SHARED_DIR "/nrbf/fixtures) are not here";
    for (const std::string& name : test::NrbfFixtureNames()) {
        if (test::IsUnreadableFixture(name)) continue;
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> original = test::ReadBytes(*dir / (name + ".bin"));
        const std::vector<std::uint8_t> written = WriteSave(ReadBack(original));
        // Must hold before std::mismatch, which is given no end for the original and would run
        // past it if the written save were longer.
        ASSERT_EQ(written.size(), original.size());
        const auto mismatch = std::mismatch(written.begin(), written.end(), original.begin());
        EXPECT_TRUE(mismatch.first == written.end())
            << "first difference at byte " << (mismatch.first - written.begin());
    }
}

// The order of the entries matters: EveryValueKindReadsBackAsWritten looks up the shared list by
// its positions, 22 and 23. Put new entries at the end, or change those indexes too.
SaveContent EveryKind() {
    // The ticks include both ends of the DateTime range, 0 and 3155378975999999999, and the three
    // kinds each occur once. The nulls stand alone once and then as a run of two that ends the
    // list.
    auto sessions = std::make_shared<SessionList>(SessionList{
        SessionData{{638400000000000000, DateTimeKind::Utc}, {1800000000}}, std::nullopt,
        SessionData{{0, DateTimeKind::Local}, {-1}},
        SessionData{{3155378975999999999, DateTimeKind::Unspecified}, {0}}, std::nullopt, std::nullopt});
    SaveContent content;
    // Numbers sit near or at the limits of their type, so a wrong width or sign shows. The NaN
    // carries an extra low bit and the double is negative zero, both visible only in a comparison
    // of bits. "Sessions" and "same list" hold the same pointer, while "no sessions" and "none
    // again" are two separate empty lists.
    content.entries = {
        {"bool", true},
        {"", std::string()}, // empty key and empty value: one shared text
        {"byte", std::uint8_t{200}},
        {"sbyte", std::int8_t{-3}},
        {"int16", std::int16_t{-30000}},
        {"uint16", std::uint16_t{60000}},
        {"int32", std::int32_t{-2147483647 - 1}},
        {"uint32", std::uint32_t{4000000000u}},
        {"int64", std::int64_t{-9000000000000000000}},
        {"uint64", std::uint64_t{18000000000000000000u}},
        {"float", 0.3f},
        {"nan", std::bit_cast<float>(0x7FC00001u)},
        {"double", -0.0},
        {"char", Char16{u'\u4e2d'}},
        {"decimal", Decimal{"-12.50"}},
        {"text", std::string("h\xc3\xa9llo\n\"")},
        {"empty again", std::string()},
        {"when", DateTime{638400000000000001, DateTimeKind::Local}},
        {"span", TimeSpan{-9223372036854775807 - 1}},
        {"color", SerializedColor{}},
        {"color2", SerializedColor{}},
        {"null", Null{}},
        {"Sessions", sessions},
        {"same list", sessions},
        {"no sessions", std::make_shared<SessionList>()},
        {"none again", std::make_shared<SessionList>()},
        {"ints", std::make_shared<Int32Array>(Int32Array{3, -1, 0})},
        {"texts", std::make_shared<StringArray>(StringArray{"", std::nullopt, std::nullopt, "x", ""})},
        {"no texts", std::make_shared<StringArray>()},
    };
    return content;
}

TEST(SaveWrite, EveryValueKindReadsBackAsWritten) {
    const SaveContent content = EveryKind();
    const SaveContent back = ReadBack(WriteSave(content));
    ExpectSameContent(back, content);

    const auto& entries = back.entries;
    const auto list = [&](std::size_t i) {
        return std::get<std::shared_ptr<SessionList>>(entries[i].second);
    };
    // Compares the pointers, not the items: ExpectSameContent would also accept two equal copies.
    EXPECT_EQ(list(22), list(23)) << "one list under two keys stays one list";
}

// Both contents have no entries, so dictIsNull alone tells them apart, and it has to survive the
// round trip.
TEST(SaveWrite, NullDictionaryAndEmptyDictionaryReadBack) {
    SaveContent nullDict;
    nullDict.dictIsNull = true;
    ExpectSameContent(ReadBack(WriteSave(nullDict)), nullDict);
    ExpectSameContent(ReadBack(WriteSave(SaveContent{})), SaveContent{});
}

TEST(SaveWrite, LongRunsOfNullsAndLongTextsReadBack) {
    // 300 nulls are more than a one-byte count can hold (255). The session after them reads back
    // in its place only if the whole run was counted correctly.
    auto sessions = std::make_shared<SessionList>(300);
    sessions->push_back(SessionData{{5, DateTimeKind::Utc}, {6}});
    SaveContent content;
    // 70000 is above 16383, the most that two 7-bit groups hold, so the length prefix takes three
    // bytes.
    content.entries = {{"Sessions", sessions}, {"long", std::string(70000, 'x')}};
    ExpectSameContent(ReadBack(WriteSave(content)), content);
}

TEST(SaveWrite, WhatTheReaderWouldRefuseIsRepaired) {
    struct Case {
        const char* name;
        DataValue written;
        DataValue read;
    };
    // Each bad byte becomes its own U+FFFD (ef bf bd): the lone ff, the cut-off c3, and all three
    // bytes of the encoded surrogate. The first literals are split before "b" because b is a hex
    // digit and would otherwise join the \xff escape. Ticks are clamped to the nearer end of the
    // range and keep their kind.
    const std::vector<Case> cases = {
        {"ill-formed UTF-8",
         std::string("a\xff"
                     "b\xc3"),
         std::string("a\xef\xbf\xbd"
                     "b\xef\xbf\xbd")},
        {"encoded surrogate", std::string("\xed\xa0\x80"),
         std::string("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd")},
        {"surrogate char", Char16{u'\xd800'}, Char16{u'\xfffd'}},
        {"decimal with an exponent", Decimal{"1.5e3"}, Decimal{"1500"}},
        {"decimal in another form", Decimal{" +1,000.50 "}, Decimal{"1000.50"}},
        {"decimal that is no number", Decimal{"twelve"}, Decimal{"0"}},
        {"ticks before year 1", DateTime{-5, DateTimeKind::Utc}, DateTime{0, DateTimeKind::Utc}},
        {"ticks after 9999", DateTime{std::numeric_limits<std::int64_t>::max(), DateTimeKind::Local},
         DateTime{3155378975999999999, DateTimeKind::Local}},
        {"null list pointer", std::shared_ptr<SessionList>(), Null{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveContent content;
        // The key is ill-formed too, so every case also checks that keys are repaired like text
        // values.
        content.entries = {{"key \xff", c.written}};
        const SaveContent back = ReadBack(WriteSave(content));
        ASSERT_EQ(back.entries.size(), 1u);
        EXPECT_EQ(back.entries[0].first, "key \xef\xbf\xbd");
        EXPECT_EQ(back.entries[0].second, c.read);
    }
}

TEST(SaveWrite, AFirstDateTimeTypesThePairsValueMemberAsTheRuntimeDoes) {
    // Returns the 18 bytes after the pair's member names, or an empty string if the names are not
    // found. The search text is 10 bytes long: two length bytes, "key" and "value". For a DateTime
    // the 18 bytes are two member type codes, the length 0x0f and the 15 letters of
    // System.DateTime.
    const auto pairLayout = [](const DataValue& first) {
        SaveContent content;
        content.entries = {{"a", first}, {"b", std::int32_t{2}}};
        const std::vector<std::uint8_t> bytes = WriteSave(content);
        const std::string text(bytes.begin(), bytes.end());
        const std::size_t members = text.find("\x03key\x05value");
        return members == std::string::npos ? std::string() : text.substr(members + 10, 18);
    };
    EXPECT_EQ(pairLayout(DateTime{5, DateTimeKind::Utc}), std::string("\x01\x03\x0fSystem.DateTime"));
    // Only the two type codes are compared, since no class name follows them here and the next
    // bytes already belong to other data.
    EXPECT_EQ(pairLayout(TimeSpan{5}).substr(0, 2), std::string("\x01\x02"));
    EXPECT_EQ(pairLayout(std::int32_t{1}).substr(0, 2), std::string("\x01\x02"));
    // Later pairs share the layout set by the first, so a string and a color must still read back
    // after a DateTime has typed the value member.
    SaveContent content;
    content.entries = {
        {"a", DateTime{5, DateTimeKind::Utc}}, {"b", std::string("x")}, {"c", SerializedColor{}}};
    ExpectSameContent(ReadBack(WriteSave(content)), content);
}

TEST(SaveWrite, HashSizeAndCapacityGrowAsTheRuntimes) {
    // Bucket counts seen after adding n keys one by one, where they change.
    const std::vector<std::pair<std::size_t, std::int32_t>> sizes = {
        {0, 0},
        {1, 3},
        {3, 3},
        {4, 7},
        {7, 7},
        {8, 17},
        {17, 17},
        {18, 37},
        {38, 89},
        {90, 197},
        {198, 431},
        {432, 919},
        {500, 919},
        {920, 1931},
        {1932, 4049},
        {4050, 8419},
        {8420, 17519},
        {17520, 36353},
        {36354, 75431},
        {75432, 156437},
        {156438, 324449},
        {324450, 672827},
        {672828, 1395263},
        {1395264, 2893249},
        {2893250, 5999471},
    };
    // A size lasts until the count exceeds it: 7 keys still fit in 7 buckets, and the 8th moves to
    // 17. Past the small sizes, the rows mostly give just the first count of each step, one more
    // than the size before.
    for (const auto& [count, size] : sizes)
        EXPECT_EQ(SaveWriter::HashSizeFor(count), size) << count << " keys";
    // Past the table: the next prime of at least twice the size that is not one past a multiple of 101.
    const std::int32_t beyond = SaveWriter::HashSizeFor(5999472);
    // 5999472 is one key more than the last listed size holds, so twice that size is the lower
    // bound.
    EXPECT_GE(beyond, 2 * 5999471);
    EXPECT_NE((beyond - 1) % 101, 0);

    const std::vector<std::pair<std::size_t, std::size_t>> capacities = {{0, 0},   {1, 4},   {4, 4},  {5, 8},
                                                                         {20, 32}, {32, 32}, {33, 64}};
    // Capacity starts at 4 and doubles when full: 20 items go through 4, 8 and 16 to 32, and the
    // 33rd item moves it to 64.
    for (const auto& [count, capacity] : capacities)
        EXPECT_EQ(SaveWriter::ListCapacityFor(count), capacity) << count << " items";
}

} // namespace
} // namespace decant::nrbf
