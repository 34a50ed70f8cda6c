// Interop with the reference tools, both ways: for every shared fixture, and for a large seeded
// save of every value kind.

#include "Fixtures.h"
#include "Oracle.h"
#include "data/nrbf/DecimalText.h"
#include "data/nrbf/SaveCodec.h"
#include "data/nrbf/SaveJson.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace decant::nrbf {
namespace {

// Shows up to 160 bytes of both texts, beginning 60 before the first mismatch: a mismatch at byte
// 100 shows bytes 40 to 199. When one text is a prefix of the other, the position is the shorter
// length.
std::string FirstDifference(const std::string& actual, const std::string& expected) {
    const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const auto at = static_cast<std::size_t>(mismatch.first - actual.begin());
    // The test avoids wrapping below zero in unsigned arithmetic. The start is never past the end
    // of either text, so substr cannot throw.
    const std::size_t from = at < 60 ? 0 : at - 60;
    return "first difference at byte " + std::to_string(at) + ":\n  ours:      " + actual.substr(from, 160) +
           "\n  reference: " + expected.substr(from, 160);
}

class Interop : public ::testing::TestWithParam<std::string> {};

// Takes one fixture through reading, printing, parsing and writing, and compares each stage with
// the reference reader's output. ASSERT guards the steps whose result is dereferenced or used
// later; EXPECT lets the remaining comparisons still run.
TEST_P(Interop, FixtureGoesBothWays) {
    DECANT_GET_ORACLE_OR_SKIP(oracle);
    const std::string name = GetParam();
    // The parameter names were listed from this folder, so the optional holds a value.
    const auto dir = *test::NrbfFixtureDir();
    const auto bin = dir / (name + ".bin");
    const std::vector<std::uint8_t> bytes = test::ReadBytes(bin);

    // For a refused stream the library, the reference reader and our command line tool must all
    // refuse. The last two show it by exit code 2, so a crash with another code does not pass as a
    // refusal.
    if (test::IsUnreadableFixture(name)) {
        const auto ours = ReadSave(bytes);
        ASSERT_FALSE(ours);
        EXPECT_EQ(ours.Error().code, static_cast<int>(ReadErrorKind::Unreadable));
        EXPECT_EQ(oracle->Read(bin).exitCode, 2);
        EXPECT_EQ(test::RunProgram({DECANT_SAVE_TOOL, "dump", bin.string()}).exitCode, 2);
        return;
    }

    // Our reader, and the tool, print what the reference reader prints for the fixture.
    const test::ProgramResult reference = oracle->Read(bin);
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    // Checked against a fresh run, so a change in the reference tools is told apart from a fault
    // in our reader.
    EXPECT_EQ(reference.out, test::ReadText(dir / (name + ".json"))) << "the stored fixture is stale";
    const auto read = ReadSave(bytes);
    ASSERT_TRUE(read) << read.Error().message;
    const std::string json = DumpSaveJson(*read);
    EXPECT_EQ(json, reference.out) << FirstDifference(json, reference.out);
    const test::ProgramResult tool = test::RunProgram({DECANT_SAVE_TOOL, "dump", bin.string()});
    EXPECT_EQ(tool.exitCode, 0) << tool.err;
    EXPECT_EQ(tool.out, reference.out);

    // Our writer's file, made from the JSON form, reads in the reference reader to the same JSON,
    // and in ours to the same values.
    test::TempDir temp;
    // Parsing starts from the reference's text, not ours, so the writer is tested apart from what
    // our reader made of the file.
    const auto parsed = ParseSaveJson(reference.out);
    ASSERT_TRUE(parsed) << parsed.Error().message;
    const std::vector<std::uint8_t> written = WriteSave(*parsed);
    test::WriteBytes(temp / "ours.bin", written);
    const test::ProgramResult back = oracle->Read(temp / "ours.bin");
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.out, reference.out) << FirstDifference(back.out, reference.out);
    const auto ownBack = ReadSave(written);
    ASSERT_TRUE(ownBack) << ownBack.Error().message;
    EXPECT_EQ(DumpSaveJson(*ownBack), reference.out);
    // Stricter than the checks above: two files can hold the same values and still differ in their
    // bytes.
    EXPECT_EQ(written, bytes) << "not the reference writer's bytes";
}

// GoogleTest takes only letters, digits and underscores in these names, and the file stem is
// passed on unchanged, so fixture files must be named accordingly.
std::string FixtureTestName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Interop, ::testing::ValuesIn(test::NrbfFixtureNames()), FixtureTestName);
// Without the fixtures folder the name list is empty and no test is made; GoogleTest would
// otherwise report the uninstantiated suite as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Interop);

// ---------------------------------------------------------------- a large seeded save

class RandomContent {
public:
    // The seed fixes the generator's sequence, so a failing save comes out again when the same
    // build is rerun. Adding or reordering a draw changes all the content after it.
    explicit RandomContent(std::uint32_t seed) : _random(seed) {}

    SaveContent Make(int count) {
        SaveContent content;
        for (int i = 0; i < count; ++i)
            content.entries.emplace_back(Key(i), Value());
        return content;
    }

private:
    // The generator gives 32 bits a draw, so two draws fill the 64.
    std::uint64_t Bits() { return (static_cast<std::uint64_t>(_random()) << 32) | _random(); }
    // Gives 0 to n - 1; n must be positive, since zero would divide by zero.
    int Below(int n) { return static_cast<int>(_random() % static_cast<std::uint32_t>(n)); }

    // Keys are unique: whatever text comes before, each ends in k and its own index. Index 7 gives
    // the one empty key, and about one key in ten has random text in front.
    std::string Key(int i) {
        if (i == 7) return "";
        return (Below(10) == 0 ? Text() : std::string()) + "k" + std::to_string(i);
    }

    // Code points of every UTF-8 length, the escaped ones included; never a surrogate.
    char32_t CodePoint() {
        switch (Below(6)) {
        case 0:
            return static_cast<char32_t>(Below(0x20));
        case 1:
            return U"\"\\/\x7f\u2028\u2029\ufeff"[Below(7)];
        case 2:
            return static_cast<char32_t>(0x80 + Below(0x780));
        // Starts just past the surrogates, which end at 0xDFFF, and runs to 0xFFFF.
        case 3:
            return static_cast<char32_t>(0xE000 + Below(0x2000));
        case 4:
            return static_cast<char32_t>(0x10000 + Below(0x100000));
        default:
            return static_cast<char32_t>(0x20 + Below(0x5F));
        }
    }

    std::string Text() {
        std::string text;
        // A quarter of the texts are made empty outright, and Below(12) can give zero too, so 5 in
        // 16 are empty; the longest has 11 code points.
        const int length = Below(4) == 0 ? 0 : Below(12);
        for (int i = 0; i < length; ++i)
            AppendUtf8(text, CodePoint());
        return text;
    }

    // The lead byte carries the top bits and each following byte six more: U+2028 becomes E2 80
    // A8. Surrogates are not checked for, as CodePoint gives none.
    static void AppendUtf8(std::string& out, char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // One draw in three is a whole number below a million divided by a power of two up to 2^29,
    // which gives ordinary magnitudes. The others are raw bit patterns, so infinities, subnormals
    // and extreme exponents turn up as well.
    double Double() {
        const std::uint64_t bits =
            Below(3) == 0 ? std::bit_cast<std::uint64_t>(std::ldexp(double(Below(1000000)), -Below(30)))
                          : Bits();
        // Signalling NaNs may come back quieted from the runtime: give quiet ones.
        const double value = std::bit_cast<double>(bits);
        // Setting the top fraction bit makes a NaN quiet and leaves its sign and other payload
        // bits alone.
        return std::isnan(value) ? std::bit_cast<double>(bits | 0x0008000000000000u) : value;
    }

    float Single() {
        const auto bits = static_cast<std::uint32_t>(Bits());
        const float value = std::bit_cast<float>(bits);
        return std::isnan(value) ? std::bit_cast<float>(bits | 0x00400000u) : value;
    }

    DateTime Time() {
        // The remainder keeps the first number from 0 to 3155378975999999999, and the kind is 0, 1
        // or 2.
        return DateTime{static_cast<std::int64_t>(Bits() % 3155378976000000000u),
                        static_cast<DateTimeKind>(Below(3))};
    }

    // The two remainders have at most 14 and 13 digits, so the text has at most 27. That stays
    // below 2^96 and within 28 fraction digits, so nothing is rounded or refused for size.
    std::string DecimalText() {
        std::string digits =
            std::to_string(Bits() % 100000000000000u) + std::to_string(Bits() % 10000000000000u);
        digits.resize(1 + static_cast<std::size_t>(Below(static_cast<int>(digits.size()))));
        // The scale may equal the digit count, which puts the point in front: 123 with scale 3
        // becomes .123 before it is made canonical.
        const int scale = Below(static_cast<int>(digits.size()) + 1);
        if (scale > 0) digits.insert(digits.size() - static_cast<std::size_t>(scale), ".");
        return (Below(2) ? "-" : "") + *CanonicalDecimal(digits, DecimalStyle::Json);
    }

    // The type of each returned expression selects the kind stored, so the casts matter even where
    // the number would be the same. Floats and doubles get two cases each out of 22; the default
    // is case 21 and covers both array kinds.
    DataValue Value() {
        switch (Below(22)) {
        case 0:
            return Null{};
        case 1:
            return Below(2) == 0;
        case 2:
            return static_cast<std::uint8_t>(Bits());
        case 3:
            return static_cast<std::int8_t>(Bits());
        case 4:
            return static_cast<std::int16_t>(Bits());
        case 5:
            return static_cast<std::uint16_t>(Bits());
        case 6:
            return static_cast<std::int32_t>(Bits());
        case 7:
            return static_cast<std::uint32_t>(Bits());
        case 8:
            return static_cast<std::int64_t>(Bits());
        case 9:
            return Bits();
        case 10:
        case 11:
            return Single();
        case 12:
        case 13:
            return Double();
        case 14: {
            char32_t c = 0;
            do
                c = CodePoint();
            while (c > 0xFFFF);
            // Char16 holds a single UTF-16 unit, so code points above 0xFFFF are drawn again.
            return Char16{static_cast<char16_t>(c)};
        }
        case 15:
            return Decimal{DecimalText()};
        case 16:
            return Text();
        case 17:
            return Time();
        case 18:
            return TimeSpan{static_cast<std::int64_t>(Bits())};
        case 19:
            return SerializedColor{};
        case 20: {
            auto list = std::make_shared<SessionList>();
            const int size = Below(4) == 0 ? 0 : Below(40);
            // About one list entry in eight is null, so gaps between sessions are covered along
            // with empty lists.
            for (int i = 0; i < size; ++i) {
                if (Below(8) == 0)
                    list->emplace_back(std::nullopt);
                else
                    list->emplace_back(
                        SessionData{Time(), TimeSpan{static_cast<std::int64_t>(Bits() % 1000000000000u)}});
            }
            return list;
        }
        default:
            if (Below(2) == 0) {
                auto numbers = std::make_shared<Int32Array>();
                for (int i = Below(6); i > 0; --i)
                    numbers->push_back(static_cast<std::int32_t>(Bits()));
                return numbers;
            }
            auto texts = std::make_shared<StringArray>();
            // The length, 0 to 5, is drawn once when the loop starts.
            for (int i = Below(6); i > 0; --i) {
                if (Below(3) == 0)
                    texts->emplace_back(std::nullopt);
                else
                    texts->emplace_back(Text());
            }
            return texts;
        }
    }

    std::mt19937 _random;
};

TEST(InteropSeeded, EveryKindPrintsAndWritesAsTheReferenceTools) {
    DECANT_GET_ORACLE_OR_SKIP(oracle);
    // With 22 equally likely cases, 4000 entries give each about 180 values.
    const SaveContent content = RandomContent(20240105).Make(4000);
    test::TempDir temp;
    const std::vector<std::uint8_t> ours = WriteSave(content);
    test::WriteBytes(temp / "ours.bin", ours);
    const std::string json = DumpSaveJson(content);

    // The reference reader reads our file and prints exactly our JSON, floats and times included.
    const test::ProgramResult read = oracle->Read(temp / "ours.bin");
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, json) << FirstDifference(json, read.out);

    // The reference writer makes our bytes from our JSON: ids, sizes and shared texts agree.
    test::WriteBytes(temp / "ours.json", std::vector<std::uint8_t>(json.begin(), json.end()));
    const test::ProgramResult write = oracle->Write(temp / "ours.json", temp / "reference.bin");
    ASSERT_EQ(write.exitCode, 0) << write.err;
    const std::vector<std::uint8_t> reference = test::ReadBytes(temp / "reference.bin");
    const auto mismatch = std::mismatch(ours.begin(), ours.end(), reference.begin(), reference.end());
    // Compared as a bool so that a failure prints the sizes and the offset instead of the byte
    // vectors.
    EXPECT_TRUE(reference == ours) << "sizes " << ours.size() << " and " << reference.size()
                                   << ", first difference at byte " << (mismatch.first - ours.begin());

    // And our reader reads it all back.
    const auto back = ReadSave(ours);
    ASSERT_TRUE(back) << back.Error().message;
    // Comparing the JSON also works for NaN, which is not equal to itself.
    EXPECT_EQ(DumpSaveJson(*back), json);
}

// Both keys hold the same list object, not two equal ones, and two entries hold empty strings, one
// of them under the empty key. The reference reader must still print each entry in full, as our
// own dump does.
TEST(InteropSeeded, OneListUnderTwoKeysReadsInTheReferenceReader) {
    DECANT_GET_ORACLE_OR_SKIP(oracle);
    auto sessions = std::make_shared<SessionList>(SessionList{SessionData{{1, DateTimeKind::Utc}, {2}}});
    SaveContent content;
    content.entries = {{"Sessions", sessions}, {"Copy", sessions}, {"", std::string()}, {"e", std::string()}};
    test::TempDir temp;
    test::WriteBytes(temp / "shared.bin", WriteSave(content));
    const test::ProgramResult read = oracle->Read(temp / "shared.bin");
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, DumpSaveJson(content));
}

} // namespace
} // namespace decant::nrbf
