// Reading saves: the shared fixtures, streams other writers make, and bad input of every kind.

#include "Fixtures.h"
#include "StreamBuilder.h"
#include "data/nrbf/RecordParser.h"
#include "data/nrbf/SaveCodec.h"

#include <gtest/gtest.h>
#include <random>

namespace decant::nrbf {
namespace {

using test::StreamBuilder;
using BT = StreamBuilder::BinaryType;
using PT = StreamBuilder::PrimitiveType;
using RT = StreamBuilder::RecordType;

// Turns the error's numeric code back into its kind; nullopt means that the save was read.
// Comparing the optional with a kind therefore fails plainly when bad input is accepted, without
// touching an error that does not exist.
std::optional<ReadErrorKind> ErrorKind(const engine::Result<SaveContent>& result) {
    if (!result) return static_cast<ReadErrorKind>(result.Error().code);
    return std::nullopt;
}

// Searches in stream order and gives the first match, or null if the key is absent. The pointer
// leads into content, so it is good only while that content lives and its entries are left
// unchanged.
const DataValue* Find(const SaveContent& content, std::string_view key) {
    for (const auto& [name, value] : content.entries)
        if (name == key) return &value;
    return nullptr;
}

// Keeps the order of the entries, which the tests compare too: the order in the stream is part of
// what a save holds.
std::vector<std::string> Keys(const SaveContent& content) {
    std::vector<std::string> keys;
    for (const auto& entry : content.entries)
        keys.push_back(entry.first);
    return keys;
}

// Has to stand in the test body itself, because GTEST_SKIP returns from the function around it,
// and before the first ReadFixture, which dereferences the fixture directory without checking it.
#define SKIP_WITHOUT_FIXTURES()                                                                              \
    if (!test::NrbfFixtureDir())                                                                             \
    GTEST_SKIP() << "the shared fixtures (" DECANT_SHARED_DIR "/nrbf/fixtures) are not here"

// Needs the fixture directory to exist. A fixture that does not read is recorded as a failure
// under its name, and empty content comes back.
SaveContent ReadFixture(const std::string& name) {
    const auto result = ReadSave(test::ReadBytes(*test::NrbfFixtureDir() / (name + ".bin")));
    if (!result) {
        ADD_FAILURE() << name << ": " << result.Error().message;
        return {};
    }
    return *result;
}

TEST(SaveRead, RealisticSaveGivesEveryValueWithItsKind) {
    SKIP_WITHOUT_FIXTURES();
    const SaveContent save = ReadFixture("realistic_save");
    EXPECT_FALSE(save.dictIsNull);
    EXPECT_EQ(Keys(save), (std::vector<std::string>{"LevelIndex", "SoundOn", "MusicOn", "VibrationOn",
                                                    "UndoCount", "UserPlayedSeconds", "Sessions", "RemoveAds",
                                                    "LastTime", "FirstLaunchTicks", "InstallId", "Coins",
                                                    "TubeColor", "MasterVolume", "Rating"}));
    // Each expected value is built with its exact C++ type because variants are equal only if they
    // hold the same alternative: 137 read as an Int64 would fail here, although the number is the
    // same.
    EXPECT_EQ(*Find(save, "LevelIndex"), DataValue(std::int32_t{137}));
    EXPECT_EQ(*Find(save, "MusicOn"), DataValue(false));
    EXPECT_EQ(*Find(save, "UserPlayedSeconds"), DataValue(std::int64_t{86532}));
    EXPECT_EQ(*Find(save, "LastTime"), DataValue(std::string("12/23/2026 04:12:55")));
    EXPECT_EQ(*Find(save, "InstallId"), DataValue(std::uint64_t{18364758544493064720u}));
    EXPECT_EQ(*Find(save, "TubeColor"), DataValue(SerializedColor{}));
    // Compared by its bits, so that even a difference in the last place shows: 0x3F4CCCCD is the
    // float nearest to 0.8.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(*Find(save, "MasterVolume"))), 0x3F4CCCCDu);
    EXPECT_TRUE(IsNull(*Find(save, "Rating")));

    const auto& sessions = *std::get<std::shared_ptr<SessionList>>(*Find(save, "Sessions"));
    ASSERT_EQ(sessions.size(), 20u); // the first _size items of 32
    EXPECT_EQ(sessions[0], (SessionData{{638400121441423825, DateTimeKind::Utc}, {114973451896}}));
    EXPECT_EQ(sessions[1]->Time.kind, DateTimeKind::Local);
    EXPECT_EQ(sessions[2]->Time.kind, DateTimeKind::Unspecified);
    EXPECT_EQ(sessions[19], (SessionData{{638408663705745440, DateTimeKind::Local}, {296133794089}}));
}

// The values sit at the ends of their ranges where that is possible, so a wrong width or sign
// would change them. The two decimals are compared as text, since the first has 29 digits and fits
// neither a double nor 64 bits. The three date-times differ by one tick each and in their kind, so
// a mix-up between them would be seen.
TEST(SaveRead, RarerPrimitivesAndArraysKeepTheirKinds) {
    SKIP_WITHOUT_FIXTURES();
    const SaveContent save = ReadFixture("other_primitives");
    EXPECT_EQ(*Find(save, "byte"), DataValue(std::uint8_t{255}));
    EXPECT_EQ(*Find(save, "sbyte"), DataValue(std::int8_t{-128}));
    EXPECT_EQ(*Find(save, "int16"), DataValue(std::int16_t{-32768}));
    EXPECT_EQ(*Find(save, "uint16"), DataValue(std::uint16_t{65535}));
    EXPECT_EQ(*Find(save, "uint32"), DataValue(std::uint32_t{4294967295u}));
    EXPECT_EQ(*Find(save, "char"), DataValue(Char16{u'\u00e9'}));
    EXPECT_EQ(*Find(save, "decimal"), DataValue(Decimal{"-79228162514264337593543950335"}));
    EXPECT_EQ(*Find(save, "decimalFrac"), DataValue(Decimal{"3.14159"}));
    EXPECT_EQ(*Find(save, "dateTimeUtc"), DataValue(DateTime{638400000000000000, DateTimeKind::Utc}));
    EXPECT_EQ(*Find(save, "dateTimeLocal"), DataValue(DateTime{638400000000000001, DateTimeKind::Local}));
    EXPECT_EQ(*Find(save, "dateTimeUnspec"),
              DataValue(DateTime{638400000000000002, DateTimeKind::Unspecified}));
    EXPECT_EQ(*Find(save, "timeSpan"), DataValue(TimeSpan{-123456789}));
    EXPECT_EQ(*std::get<std::shared_ptr<Int32Array>>(*Find(save, "ints")), (Int32Array{1, -2, 2147483647}));
    EXPECT_EQ(*std::get<std::shared_ptr<StringArray>>(*Find(save, "strings")),
              (StringArray{"a", std::nullopt, "\xe4\xb8\xad"}));
}

TEST(SaveRead, FixturesOfEveryShape) {
    SKIP_WITHOUT_FIXTURES();
    EXPECT_TRUE(ReadFixture("null_dict").dictIsNull);
    const SaveContent empty = ReadFixture("empty_dict");
    EXPECT_FALSE(empty.dictIsNull);
    EXPECT_TRUE(empty.entries.empty());

    // The enumeration order is the stream's order, whatever the keys.
    const SaveContent a = ReadFixture("order_a");
    const SaveContent c = ReadFixture("order_c");
    // Both fixtures hold the same keys in different orders. The lists must differ as read and be
    // equal once sorted; the first half would fail if the reader sorted the keys itself.
    auto sortedA = Keys(a), sortedC = Keys(c);
    EXPECT_NE(sortedA, sortedC);
    std::sort(sortedA.begin(), sortedA.end());
    std::sort(sortedC.begin(), sortedC.end());
    EXPECT_EQ(sortedA, sortedC);

    const SaveContent strings = ReadFixture("strings");
    // The length 40 is given because the text contains a NUL: built from the literal alone, the
    // string would end after "nul".
    EXPECT_EQ(*Find(strings, "escapes"),
              DataValue(std::string("quote\" backslash\\ tab\t nl\n cr\r nul\0 del\x7f", 40)));
    EXPECT_EQ(*Find(strings, ""),
              DataValue(std::string("empty key"))); // a key that refers to the empty value
    // 16384 is 2^14, the first length whose prefix needs three bytes: each byte carries seven
    // bits, so two reach 16383.
    EXPECT_EQ(std::get<std::string>(*Find(strings, "len16384")).size(), 16384u);

    const SaveContent longString = ReadFixture("long_string");
    for (const auto& [key, value] : longString.entries)
        EXPECT_GE(std::get<std::string>(value).size(), 70000u) << key;

    // Null and an empty list are different values, so the entry must hold a list object that has
    // no items.
    EXPECT_TRUE(
        std::get<std::shared_ptr<SessionList>>(*Find(ReadFixture("sessions_empty"), "Sessions"))->empty());
    EXPECT_EQ(ReadFixture("mixed_500").entries.size(), 500u);
}

TEST(SaveRead, UnreadableFixturesAreUnreadable) {
    SKIP_WITHOUT_FIXTURES();
    for (const std::string& name : test::NrbfFixtureNames()) {
        if (!test::IsUnreadableFixture(name)) continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(ErrorKind(ReadSave(test::ReadBytes(*test::NrbfFixtureDir() / (name + ".bin")))),
                  ReadErrorKind::Unreadable);
    }
}

// A save as another writer might make it: its own library and namespace, the private field's
// name, records without member types, an untyped array of pairs, a library record between array
// elements, references forward and backward, a list with room to spare, a tail after the end.
std::vector<std::uint8_t> ForeignSave(bool withTail = true) {
    StreamBuilder s;
    // The library has id 7 here and the dictionary below id 30, unlike the ids in the other
    // streams of this file. A reader that counted on fixed ids would fail on this save.
    s.Header().Library(7, "Game.Core, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null");
    s.Class(1, "Game.Save.DataDict",
            {{"AbstractDataDict+_dict", BT::SystemClass, PT::None, StreamBuilder::kDictionaryType}}, 7)
        .Ref(30);
    // This record lists member names without types, so the four values follow bare and the reader
    // has to know from the class that Version and HashSize are plain integers. Refs 31 and 32
    // point forward to objects that come later.
    s.UntypedClass(30, StreamBuilder::kDictionaryType, {"Version", "Comparer", "HashSize", "KeyValuePairs"},
                   0)
        .I32(9)
        .Ref(31)
        .I32(7)
        .Ref(32);
    // The array announces four elements, and the four pair records that follow are those elements,
    // written in place. The first, with id -1, carries the layout; -2, -3 and -4 only name -1 and
    // reuse its key and value members.
    s.Record(RT::ArraySingleObject).I32(32).I32(4);
    s.Class(-1, StreamBuilder::kPairType, {{"key", BT::String}, {"value", BT::Object}}, 0)
        .String(40, "Level")
        .Int32Value(12);
    // Stands between the first and second element but is not one itself: counted as an element, it
    // would push the last pair out of the array.
    s.Library(8, "Elsewhere");
    s.ClassWithId(-2, -1).String(41, "Sessions").Ref(50);
    // The value refers back to string 40, the key text of the first pair, so "Name" reads as
    // "Level". The next pair refers to list 50, as "Sessions" did, which makes one list appear
    // under two keys.
    s.ClassWithId(-3, -1).String(42, "Name").Ref(40);
    s.ClassWithId(-4, -1).String(43, "Again").Ref(50);
    s.Class(31, "System.Collections.Generic.GenericEqualityComparer`1[[System.String]]", {}, 0);
    s.UntypedClass(50, "System.Collections.Generic.List`1[[Game.Save.SessionData, Game.Core]]",
                   {"_items", "_size", "_version"}, 0)
        .Ref(51)
        .I32(2)
        .I32(5);
    // Eight places for a list whose _size is 2: a session, a null, another session and a run of
    // five nulls. The first two are the content, so the null between the sessions is kept and the
    // session in third place is not.
    s.Array(51, 8, BT::Class, PT::None, "Game.Save.SessionData", 7).Ref(52).Null().Ref(53).Nulls(5);
    // A date-time keeps its kind in the top two bits and its ticks in the other 62. Setting bit 62
    // marks it as Utc and leaves the ticks at 638400000000000000.
    s.UntypedClass(52, "Game.Save.SessionData", {"Time", "Length"}, 7)
        .I64(638400000000000000 | (1ll << 62))
        .I64(600);
    s.ClassWithId(53, 52).I64(1).I64(2); // past _size: read, then left out
    s.End();
    if (withTail) s.Raw({0x00, 0x13, 0x37, 0xff});
    return s.bytes;
}

// Checks what ForeignSave hides behind references: the text shared by a key and a value, and the
// list that has two sessions although its array has eight places. The last check compares the
// pointers and not the contents, since equal copies would not do.
TEST(SaveRead, StreamsFromOtherWritersRead) {
    const auto result = ReadSave(ForeignSave());
    ASSERT_TRUE(result) << result.Error().message;
    const SaveContent& save = *result;
    EXPECT_EQ(Keys(save), (std::vector<std::string>{"Level", "Sessions", "Name", "Again"}));
    EXPECT_EQ(*Find(save, "Level"), DataValue(std::int32_t{12}));
    EXPECT_EQ(*Find(save, "Name"), DataValue(std::string("Level")));
    const auto sessions = std::get<std::shared_ptr<SessionList>>(*Find(save, "Sessions"));
    EXPECT_EQ(*sessions,
              (SessionList{SessionData{{638400000000000000, DateTimeKind::Utc}, {600}}, std::nullopt}));
    // One list object under two keys stays one list.
    EXPECT_EQ(std::get<std::shared_ptr<SessionList>>(*Find(save, "Again")), sessions);
}

TEST(SaveRead, ListCapacityFarBeyondTheFileReads) {
    // A list emptied after many sessions keeps its capacity: one null run fills it.
    StreamBuilder s;
    s.BeginSave(1).Pair(0).String(10, "Sessions").Ref(20);
    s.Class(20, StreamBuilder::kListType,
            {{"_items", BT::Object},
             {"_size", BT::Primitive, PT::Int32},
             {"_version", BT::Primitive, PT::Int32}},
            0)
        .Ref(21)
        .I32(0)
        .I32(70000);
    // The array claims 65536 elements in a stream far shorter than that, and it is valid because
    // one record stands for all the nulls. So the length of an object array cannot be refused just
    // for exceeding the bytes that are left.
    s.Array(21, 65536, BT::Class, PT::None, "SessionData", 2).Record(RT::ObjectNullMultiple).I32(65536).End();
    const auto result = ReadSave(s.bytes);
    ASSERT_TRUE(result) << result.Error().message;
    EXPECT_TRUE(std::get<std::shared_ptr<SessionList>>(result->entries[0].second)->empty());
}

// A valid save with one pair "key" whose value is what `value` writes, then what `objects` writes.
std::vector<std::uint8_t> SaveWithValue(const std::function<void(StreamBuilder&)>& value,
                                        const std::function<void(StreamBuilder&)>& objects = {}) {
    StreamBuilder s;
    // The key takes object id 10, and BeginSave uses some low ids, so the cases number their own
    // objects from 11 up. A case that writes id 10 again does so to provoke the error.
    s.BeginSave(1).Pair(0).String(10, "key");
    value(s);
    // The second part is optional, and calling an empty std::function would throw. Objects written
    // here stand at the top level after the pairs, where the value written above can reach them by
    // reference.
    if (objects) objects(s);
    s.End();
    return s.bytes;
}

// A stream of a header (root 1), library 2 and what `body` writes, then the end record.
std::vector<std::uint8_t> Stream(const std::function<void(StreamBuilder&)>& body) {
    StreamBuilder s;
    // Fixes the two ids that the bodies rely on: the root must be object 1, and classes from this
    // library name it as 2.
    s.Header().Library(2, "Decant, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    body(s);
    s.End();
    return s.bytes;
}

// Leaves reference 3 open. The caller has to write object 3, usually with Dictionary, or the
// stream fails for a reason other than the one being tested.
void DataDictRoot(StreamBuilder& s) {
    s.Class(1, "DataDict", {{"_dict", BT::SystemClass, PT::None, StreamBuilder::kDictionaryType}}, 2).Ref(3);
}

// Writes the dictionary as object 3, as DataDictRoot expects, together with its comparer as object
// 4. The pairs array is left to the caller: pairsId is normally a new id, and passing 3 makes the
// dictionary its own pairs.
void Dictionary(StreamBuilder& s, std::int32_t pairsId) {
    s.Class(3, StreamBuilder::kDictionaryType,
            {{"Version", BT::Primitive, PT::Int32},
             {"Comparer", BT::Object},
             {"HashSize", BT::Primitive, PT::Int32},
             {"KeyValuePairs", BT::Object}},
            0)
        .I32(1)
        .Ref(4)
        .I32(3)
        .Ref(pairsId);
    s.Class(4, "Comparer", {}, 0);
}

// Writes only the list record; the array under itemsId is the caller's, so a case can make the two
// disagree. Inside this namespace the name now means this function and hides the type SessionList,
// which is why the tests that use the type stand above.
void SessionList(StreamBuilder& s, std::int32_t id, std::int32_t size, std::int32_t itemsId) {
    s.Class(id, StreamBuilder::kListType,
            {{"_items", BT::Object},
             {"_size", BT::Primitive, PT::Int32},
             {"_version", BT::Primitive, PT::Int32}},
            0)
        .Ref(itemsId)
        .I32(size)
        .I32(size);
}

struct BadCase {
    std::string name;
    std::vector<std::uint8_t> bytes;
    ReadErrorKind kind;
};

// Each case starts from a stream that would read and changes one thing, so that the kind of error
// can be tied to it. Three kinds are told apart: the stream cannot be read, it reads but its root
// is not a DataDict, or it reads but holds a value that a save cannot.
std::vector<BadCase> BadCases() {
    constexpr auto unreadable = ReadErrorKind::Unreadable;
    constexpr auto notDataDict = ReadErrorKind::RootNotDataDict;
    constexpr auto unsupported = ReadErrorKind::UnsupportedValue;
    std::vector<BadCase> cases;
    const auto add = [&](std::string name, std::vector<std::uint8_t> bytes, ReadErrorKind kind) {
        cases.push_back({std::move(name), std::move(bytes), kind});
    };
    // Short form for cases whose fault lies in the value itself. Those that also need objects
    // elsewhere in the stream call SaveWithValue directly.
    const auto value = [](auto write) { return SaveWithValue(write); };
    const auto good = value([](StreamBuilder& s) { s.Int32Value(1); });

    // The stream's frame.
    add("empty file", {}, unreadable);
    add("no stream header", StreamBuilder().Library(2, "x").End().bytes, unreadable);
    // The header is 17 bytes long, one for the record kind and four integers, so nine bytes end in
    // the middle of it.
    add("cut stream header", std::vector<std::uint8_t>(good.begin(), good.begin() + 9), unreadable);
    add("format version 2.0", StreamBuilder().Header(1, 2, 0).End().bytes, unreadable);
    // The end record is a single byte. Without it all the objects are there, yet the stream may
    // have been cut, so it must not read.
    add("no end record", std::vector<std::uint8_t>(good.begin(), good.end() - 1), unreadable);
    add("root object not in the stream", StreamBuilder().Header(9).End().bytes, unreadable);

    // Records that are not known or stand in the wrong place.
    add("unknown record kind", value([](StreamBuilder& s) { s.U8(0x2a); }), unreadable);
    add("method call record", value([](StreamBuilder& s) { s.U8(0x15); }), unreadable);
    add("value record at the top level", StreamBuilder().Header().Int32Value(3).End().bytes, unreadable);
    add("second stream header", value([](StreamBuilder& s) { s.Header(); }), unreadable);
    add("run of nulls outside an array", value([](StreamBuilder& s) { s.Nulls(2); }), unreadable);
    add("unknown primitive type",
        value([](StreamBuilder& s) { s.Record(RT::MemberPrimitiveTyped).U8(4).I32(0); }), unreadable);
    add("primitive type String",
        value([](StreamBuilder& s) { s.Record(RT::MemberPrimitiveTyped).U8(18).Text("x"); }), unreadable);
    add("unknown member type", Stream([](StreamBuilder& s) {
            s.Class(1, "DataDict", {{"_dict", BT(9)}}, 2).Null();
        }),
        unreadable);

    // Lengths and counts larger than the stream.
    add("string longer than the stream", value([](StreamBuilder& s) {
            // The length byte announces 127 bytes of text, but two follow, and then the end
            // record.
            s.Record(RT::BinaryObjectString).I32(11).U8(0x7f).Raw({'a', 'b'});
        }),
        unreadable);
    add("string length 2^31 - 1", value([](StreamBuilder& s) {
            // Four bytes of 0xff give 28 one bits, and 0x07 adds three more above them: 2^31 - 1,
            // the largest length an int can hold. The prefix itself is valid, so the error must
            // come from the text that is not there.
            s.Record(RT::BinaryObjectString).I32(11).Raw({0xff, 0xff, 0xff, 0xff, 0x07});
        }),
        unreadable);
    add("string length in six bytes", value([](StreamBuilder& s) {
            // A length ends with the first byte whose top bit is clear and may take five bytes at
            // most. Here the fifth still has that bit set and asks for a sixth.
            s.Record(RT::BinaryObjectString).I32(11).Raw({0xff, 0xff, 0xff, 0xff, 0xff, 1});
        }),
        unreadable);
    // The array announces its elements, and the end record follows at once. The reader must fail
    // on the first missing element and must not set aside room for 2^31 - 1 of them beforehand.
    add("array of 2^31 - 1 elements",
        SaveWithValue([](StreamBuilder& s) { s.Ref(20); },
                      [](StreamBuilder& s) { s.Record(RT::ArraySingleObject).I32(20).I32(0x7fffffff); }),
        unreadable);
    // 1000 integers would take 4000 bytes, and one integer is present. Primitive elements have a
    // fixed size and no null runs, so the count can be held against the bytes that are left.
    add("int array longer than the stream",
        SaveWithValue(
            [](StreamBuilder& s) { s.Ref(20); },
            [](StreamBuilder& s) { s.Record(RT::ArraySinglePrimitive).I32(20).I32(1000).U8(8).I32(1); }),
        unreadable);
    add("class of 2^31 - 1 members", value([](StreamBuilder& s) {
            s.Record(RT::SystemClassWithMembersAndTypes).I32(20).Text("C").I32(0x7fffffff);
        }),
        unreadable);
    add("array of rank 2^31 - 1",
        value([](StreamBuilder& s) { s.Record(RT::BinaryArray).I32(20).U8(2).I32(0x7fffffff).I32(1); }),
        unreadable);
    add("run of nulls longer than the array",
        SaveWithValue([](StreamBuilder& s) { s.Ref(20); },
                      [](StreamBuilder& s) { s.Array(20, 2, BT::Object).Nulls(3); }),
        unreadable);
    // A run of nulls fills any array in five bytes: together the arrays may not pass the budget.
    add("arrays of nulls past the value budget",
        SaveWithValue([](StreamBuilder& s) { s.Null(); },
                      [](StreamBuilder& s) {
                          // 600 arrays of 2000 nulls make 1,200,000 values. Each array alone is
                          // far smaller than the 65536 places that
                          // ListCapacityFarBeyondTheFileReads accepts, so only their sum can be
                          // refused. Nothing refers to these arrays, and they count all the same.
                          for (int i = 0; i < 600; ++i)
                              s.Array(100 + i, 2000, BT::Object).Record(RT::ObjectNullMultiple).I32(2000);
                      }),
        unreadable);
    {
        // Each inline record nests in the one before: deeper than any save, and no recursion.
        add("records nested 100000 deep", value([](StreamBuilder& s) {
                for (int i = 0; i < 100000; ++i)
                    s.Class(1000 + i, "Nest", {{"next", BT::Object}}, 0);
                s.Null();
            }),
            unreadable);
    }

    // Ids and references.
    add("object id used twice", value([](StreamBuilder& s) { s.String(10, "again"); }), unreadable);
    add("object id 0", value([](StreamBuilder& s) { s.String(0, "zero"); }), unreadable);
    add("reference to no object", value([](StreamBuilder& s) { s.Ref(99); }), unreadable);
    add("layout of an unknown object", value([](StreamBuilder& s) { s.ClassWithId(20, 555); }), unreadable);
    add("library never defined", value([](StreamBuilder& s) { s.Class(20, "SerializedColor", {}, 9); }),
        unreadable);
    // The record exists and the reference can be resolved, but it leads back to where it started.
    // This and the next three cases close a circle at different depths: the root, the dictionary,
    // the list's array and a list item. Following such references without a check would not end or
    // would take an object for one of another class.
    add("_dict refers to its own record", Stream([](StreamBuilder& s) {
            s.Class(1, "DataDict", {{"_dict", BT::Object}}, 2).Ref(1);
        }),
        unreadable);
    add("pairs refer to their dictionary", Stream([](StreamBuilder& s) {
            DataDictRoot(s);
            Dictionary(s, 3);
        }),
        unreadable);
    add("list whose items are the list",
        SaveWithValue([](StreamBuilder& s) { s.Ref(20); },
                      [](StreamBuilder& s) { SessionList(s, 20, 0, 20); }),
        unreadable);
    add("list whose item is the list",
        SaveWithValue([](StreamBuilder& s) { s.Ref(20); },
                      [](StreamBuilder& s) {
                          SessionList(s, 20, 1, 21);
                          s.Array(21, 1, BT::Object).Ref(20);
                      }),
        unreadable);

    // Texts and primitives the runtime refuses.
    add("text that is not UTF-8", value([](StreamBuilder& s) { s.String(11, "\xff"); }), unreadable);
    // The bytes ED A0 80 spell U+D800 by the usual UTF-8 pattern, but surrogates are not allowed
    // in UTF-8, so a check of the bit pattern alone would let them through.
    add("encoded surrogate", value([](StreamBuilder& s) { s.String(11, "\xed\xa0\x80"); }), unreadable);
    // Four valid UTF-8 bytes for one character past U+FFFF. In UTF-16 it takes two units, and a
    // Char holds one.
    add("char of two UTF-16 units", value([](StreamBuilder& s) {
            s.Typed(PT::Char).Raw({0xf0, 0x9f, 0x98, 0x80});
        }),
        unreadable);
    // One tick past the last valid one, 3155378975999999999. Bit 62 only sets the kind to Utc and
    // has to be masked off before the range is checked.
    add("date-time after 9999",
        value([](StreamBuilder& s) { s.Typed(PT::DateTime).I64(3155378976000000000 | (1ll << 62)); }),
        unreadable);
    // The stream form of a decimal allows no exponent, while the JSON form does: there "1.5e3"
    // reads as 1500.
    add("decimal that is no number", value([](StreamBuilder& s) { s.Typed(PT::Decimal).Text("1e3"); }),
        unreadable);
    // One more than the largest decimal, 79228162514264337593543950335.
    add("decimal out of range",
        value([](StreamBuilder& s) { s.Typed(PT::Decimal).Text("79228162514264337593543950336"); }),
        unreadable);

    // The save's own shape.
    add("no _dict member", Stream([](StreamBuilder& s) {
            s.Class(1, "DataDict", {{"other", BT::Object}}, 2).Null();
        }),
        unreadable);
    add("_dict of other types", Stream([](StreamBuilder& s) {
            s.Class(1, "DataDict", {{"_dict", BT::Object}}, 2).Ref(3);
            s.Class(3,
                    "System.Collections.Generic.Dictionary`2[[System.Int32, mscorlib],[System.Object, "
                    "mscorlib]]",
                    {{"Version", BT::Primitive, PT::Int32},
                     {"Comparer", BT::Object},
                     {"HashSize", BT::Primitive, PT::Int32}},
                    0)
                .I32(0)
                .Null()
                .I32(0);
        }),
        unreadable);
    add("dictionary without HashSize", Stream([](StreamBuilder& s) {
            DataDictRoot(s);
            s.Class(3, StreamBuilder::kDictionaryType,
                    {{"Version", BT::Primitive, PT::Int32}, {"Comparer", BT::Object}}, 0)
                .I32(0)
                .Null();
        }),
        unreadable);
    add("pair that is a string", Stream([](StreamBuilder& s) {
            DataDictRoot(s);
            Dictionary(s, 5);
            s.Array(5, 1, BT::Object).String(6, "not a pair");
        }),
        unreadable);
    {
        StreamBuilder s;
        s.BeginSave(1).Pair(0).Null().Int32Value(1).End();
        add("null key", s.bytes, unreadable);
    }
    {
        StreamBuilder s;
        // The two keys are separate string objects, 10 and 11, with the same text. They clash by
        // what they say and not by their ids.
        s.BeginSave(2).Pair(0).String(10, "k").Int32Value(1).Pair(1).String(11, "k").Int32Value(2).End();
        add("key twice", s.bytes, unreadable);
    }
    // _size is 5 and the array has 4 places. The opposite, an array larger than _size, is normal
    // spare room and reads.
    add("list counting more items than it holds",
        SaveWithValue([](StreamBuilder& s) { s.Ref(20); },
                      [](StreamBuilder& s) {
                          SessionList(s, 20, 5, 21);
                          s.Array(21, 4, BT::Object).Nulls(4);
                      }),
        unreadable);
    add("list holding a text",
        SaveWithValue([](StreamBuilder& s) { s.Ref(20); },
                      [](StreamBuilder& s) {
                          SessionList(s, 20, 1, 21);
                          s.Array(21, 1, BT::Object).String(22, "session?");
                      }),
        unreadable);

    // Readable streams whose root is something else.
    add("root is a text", StreamBuilder().Header().String(1, "DataDict").End().bytes, notDataDict);
    add("root is another class", Stream([](StreamBuilder& s) { s.Class(1, "Game.Settings", {}, 2); }),
        notDataDict);
    add("root is a session list", Stream([](StreamBuilder& s) {
            SessionList(s, 1, 0, 2);
            s.Array(2, 0, BT::Object);
        }),
        notDataDict);
    add("root is an array", StreamBuilder().Header().Array(1, 1, BT::Object).Null().End().bytes, notDataDict);

    // Values the runtime builds but a save does not hold.
    add("double array",
        SaveWithValue(
            [](StreamBuilder& s) { s.Ref(20); },
            [](StreamBuilder& s) { s.Record(RT::ArraySinglePrimitive).I32(20).I32(1).U8(6).I64(0); }),
        unsupported);
    add("object array",
        SaveWithValue([](StreamBuilder& s) { s.Ref(20); },
                      [](StreamBuilder& s) { s.Record(RT::ArraySingleObject).I32(20).I32(1).Int32Value(4); }),
        unsupported);
    add("two-dimensional int array",
        SaveWithValue([](StreamBuilder& s) { s.Ref(20); },
                      [](StreamBuilder& s) {
                          // After the id come the array kind 2 for rectangular, the rank 2 and the
                          // lengths 1 and 1; then the element type, primitive Int32, and the
                          // single element 5. It holds as much as an Int32Array of one element,
                          // but its rank makes it another type.
                          s.Record(RT::BinaryArray).I32(20).U8(2).I32(2).I32(1).I32(1);
                          s.U8(0).U8(8).I32(5);
                      }),
        unsupported);
    add("runtime class",
        SaveWithValue([](StreamBuilder& s) { s.Ref(20); },
                      [](StreamBuilder& s) { s.Class(20, "System.Version", {}, 0); }),
        unsupported);
    // The runtime keeps a class it cannot load as a placeholder value.
    add("value of a class no library here defines",
        SaveWithValue([](StreamBuilder& s) { s.Ref(20); },
                      [](StreamBuilder& s) { s.Class(20, "Other.Thing", {}, 2); }),
        unsupported);
    // A session is known as an item of a list, but not as the value of a key, although every part
    // of this record is valid.
    add("a session alone",
        SaveWithValue(
            [](StreamBuilder& s) { s.Ref(20); },
            [](StreamBuilder& s) {
                s.Class(20, "SessionData",
                        {{"Time", BT::Primitive, PT::DateTime}, {"Length", BT::Primitive, PT::TimeSpan}}, 2)
                    .I64(0)
                    .I64(0);
            }),
        unsupported);
    {
        // An unsupported value does not hide a later fault that makes the stream unreadable.
        StreamBuilder s;
        // The pair "a" refers to a double array, which alone would be an unsupported value; the
        // second pair has a null key. Unreadable must win, so the reader cannot stop at the first
        // value it does not support.
        s.BeginSave(2).Pair(0).String(10, "a").Ref(20).Pair(1).Null().Int32Value(1);
        s.Record(RT::ArraySinglePrimitive).I32(20).I32(1).U8(6).I64(0).End();
        add("unsupported value, then a null key", s.bytes, unreadable);
    }
    return cases;
}

TEST(SaveRead, BadInputGivesOneClearErrorOfItsKind) {
    for (const BadCase& bad : BadCases()) {
        SCOPED_TRACE(bad.name);
        const auto result = ReadSave(bad.bytes);
        // Stops the test before the optional is dereferenced and Error() is read, both of which
        // need a failed result.
        ASSERT_TRUE(ErrorKind(result).has_value()) << "read as a save";
        EXPECT_EQ(*ErrorKind(result), bad.kind) << result.Error().message;
        EXPECT_FALSE(result.Error().message.empty());
    }
}

// 0x2a is no record kind. The message must give that byte in hex and say at which byte of the
// stream it stands, so that a damaged file can be looked into.
TEST(SaveRead, ErrorsSayWhatAndWhere) {
    const auto result = ReadSave(SaveWithValue([](StreamBuilder& s) { s.U8(0x2a); }));
    ASSERT_TRUE(ErrorKind(result));
    const std::string& message = result.Error().message;
    EXPECT_NE(message.find("0x2a"), std::string::npos) << message;
    EXPECT_NE(message.find("byte"), std::string::npos) << message;
}

// Every cut of a save, at a record boundary or inside a record, is unreadable; only the whole
// stream reads.
void ExpectEveryCutUnreadable(const std::vector<std::uint8_t>& bytes) {
    // The whole stream has to read first. Otherwise every cut would fail for the same reason as
    // the whole, and the loop would prove nothing.
    ASSERT_FALSE(ErrorKind(ReadSave(bytes)));
    // Runs from the empty stream to one byte less than the whole. ASSERT ends the loop at the
    // first cut that reads, so one fault does not give thousands of messages.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::span<const std::uint8_t> cut(bytes.data(), size);
        const auto result = ReadSave(cut);
        ASSERT_EQ(ErrorKind(result), ReadErrorKind::Unreadable)
            << "cut at " << size << " of " << bytes.size();
    }
}

TEST(SaveRead, EveryCutOfASaveIsUnreadable) {
    // Built without the tail: bytes after the end record are ignored, so a cut inside the tail
    // would still hold a whole save and read.
    ExpectEveryCutUnreadable(ForeignSave(false));
    if (test::NrbfFixtureDir())
        ExpectEveryCutUnreadable(test::ReadBytes(*test::NrbfFixtureDir() / "realistic_save.bin"));
}

TEST(SaveRead, RandomBytesAreUnreadable) {
    // The seed is fixed and the generator is used without a distribution, so every platform tries
    // the same bytes and a failing round can be repeated. The lengths run from 0 to 699.
    std::mt19937 random(20240105);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> bytes(random() % 700);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        EXPECT_EQ(ErrorKind(ReadSave(bytes)), ReadErrorKind::Unreadable) << "round " << round;
    }
}

TEST(SaveRead, DamagedSavesNeverCrash) {
    // Flipped bytes anywhere in a real save: any outcome but a crash, a hang or a leak.
    std::vector<std::uint8_t> original = ForeignSave();
    // The real save is preferred, but the built one stands in when the fixtures are absent, so
    // this test never has to be skipped.
    if (test::NrbfFixtureDir()) original = test::ReadBytes(*test::NrbfFixtureDir() / "realistic_save.bin");
    std::mt19937 random(7);
    int readable = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes = original;
        // One to four bytes are overwritten in a fresh copy each round, so damage does not add up.
        // A byte may be hit twice or get the value it already had, so a few rounds can leave the
        // save as it was.
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        // Both outcomes are accepted for any single round. The count only guards against a reader
        // that refuses everything, which would make the test pass without reaching the later
        // stages of reading.
        readable += ErrorKind(ReadSave(bytes)) ? 0 : 1;
    }
    // Most flips land in texts and numbers, which stay readable.
    EXPECT_GT(readable, 0);
}

// The two kinds of error show on which side of the limit a stream falls. With kMaxNesting - 2
// records, plus the array and the pair, the depth is exactly the limit: the stream is parsed and
// then refused because a save holds no System.Nest. One record more and the parser itself gives
// up, so the stream is unreadable.
TEST(SaveRead, NestingDeeperThanTheLimitIsRefusedJustPastIt) {
    const auto nested = [](std::size_t depth) {
        return SaveWithValue([depth](StreamBuilder& s) {
            for (std::size_t i = 0; i < depth; ++i)
                s.Class(static_cast<std::int32_t>(1000 + i), "System.Nest", {{"next", BT::Object}}, 0);
            s.Null();
        });
    };
    // The pairs array and the pair already take two levels.
    EXPECT_EQ(ErrorKind(ReadSave(nested(RecordParser::kMaxNesting - 2))), ReadErrorKind::UnsupportedValue);
    EXPECT_EQ(ErrorKind(ReadSave(nested(RecordParser::kMaxNesting - 1))), ReadErrorKind::Unreadable);
}

} // namespace
} // namespace decant::nrbf
