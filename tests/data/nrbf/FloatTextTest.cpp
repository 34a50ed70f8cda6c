// Float texts as the reference runtime prints and parses them; every expected text here is what
// that runtime gave for the same bits.

#include "data/nrbf/FloatText.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>

namespace decant::nrbf {
namespace {

TEST(FloatText, DoublesPrintInTheRuntimesRoundTripForm) {
    const std::vector<std::pair<std::uint64_t, const char*>> cases = {
        {0x3FB999999999999A, "0.1"},
        {0x3FD5555555555555, "0.33333333333333331"}, // 15 digits do not read back: 17
        {0xBFF8000000000000, "-1.5"},
        {0x4059000000000000, "100"},
        {0x42D6BCC41E900000, "100000000000000"},
        {0x430C6BF526340000, "1E+15"}, // exponent 15 is past 15 digits
        {0x4341C37937E08000, "1E+16"},
        {0x4340000000000000, "9007199254740992"}, // 17 digits allow exponent 15
        {0x437B69B4BA630F35, "1.2345678901234568E+17"},
        {0x3F1A36E2EB1C432D, "0.0001"},
        {0x3EE4F8B588E368F1, "1E-05"},
        {0x3DC2533FE68FD3D2, "3.3333333333333335E-11"},
        {0x0000000000000001, "4.94065645841247E-324"}, // the runtime reads these 15 digits back
        {0x000FFFFFFFFFFFFF, "2.2250738585072009E-308"},
        {0x7FEFFFFFFFFFFFFF, "1.7976931348623157E+308"},
        {0x8000000000000000, "0"},
        {0x431242228406F2D1, "1284816398040244.3"}, // an exact half rounds away from zero
        {0xC0581EB6DE628A5B, "-96.479911419135"},   // read back from the digits with their trailing zero
        {0x6505C5F37763A2E7, "4.4115441556304204E+178"},
        {0x8EA889E83505541A, "-4.71047800081045E-238"}, // the runtime's parser says 15 digits suffice
        {0x7FF8000000000000, "NaN"},
        {0xFFF0000000000000, "-Infinity"},
    };
    for (const auto& [bits, text] : cases)
        EXPECT_EQ(DoubleText(std::bit_cast<double>(bits)), text) << std::hex << bits;
}

TEST(FloatText, FloatsPrintInTheRuntimesRoundTripForm) {
    const std::vector<std::pair<std::uint32_t, const char*>> cases = {
        {0x3F4CCCCD, "0.8"},           {0x3E99999A, "0.3"},
        {0x3FC00000, "1.5"},           {0xC9FE4B51, "-2083178.13"},
        {0xC3052A00, "-133.164063"},   {0x2B891B0C, "9.741942E-13"},
        {0xD00DBF07, "-9.512426E+09"}, {0x7F7FFFFF, "3.40282347E+38"},
        {0x00000001, "1.401298E-45"},  {0x4B189680, "1E+07"},
        {0x4B18967F, "9999999"},       {0x80000000, "0"},
        {0xFFC00000, "NaN"},           {0x7F800000, "Infinity"},
    };
    for (const auto& [bits, text] : cases)
        EXPECT_EQ(SingleText(std::bit_cast<float>(bits)), text) << std::hex << bits;
}

TEST(FloatText, ParsingFollowsTheRuntimesParser) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> bits;
    };
    const std::vector<Case> cases = {
        {"0.1", 0x3FB999999999999A},
        {"9.416858783101222E-112", 0x28E21E0A028ECC9C}, // one unit above the nearest double
        {"2.6E-301", 0x01864991AC0D260B},
        {"9.1028006462356590E135", 0x5C290C32BAA4AF50}, // one unit below
        {"-0.0", 0},                                    // a zero result is +0
        {"-1e-400", 0},
        {"1,000", 0x408F400000000000},
        {"1,,0.5", 0x4025000000000000},
        {" 1.5 ", 0x3FF8000000000000},
        {".5", 0x3FE0000000000000},
        {"5.", 0x4014000000000000},
        {"1e+5", 0x40F86A0000000000},
        {"1.7976931348623158E+308", 0x7FEFFFFFFFFFFFFF},
        {"NaN", 0xFFF8000000000000},
        {" NaN", 0xFFF8000000000000},
        {"Infinity", 0x7FF0000000000000},
        {"-Infinity", 0xFFF0000000000000},
        {"1.7976931348623159E+308", std::nullopt}, // overflow
        {"1E+9999", std::nullopt},
        {"nan", std::nullopt},
        {"+Infinity", std::nullopt},
        {"1.5-", std::nullopt},
        {"1e", std::nullopt},
        {"0x10", std::nullopt},
        {",5", std::nullopt},
        {"1.0,5", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = ParseDoubleText(c.text);
        ASSERT_EQ(value.has_value(), c.bits.has_value());
        if (value) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), *c.bits)
                << std::hex << std::bit_cast<std::uint64_t>(*value);
        }
    }
}

// An exponent past 1000 counts as 9999, whatever the digits before it make up for; these are the
// reference writer's answers.
TEST(FloatText, ExponentsPastAThousandSaturate) {
    const std::string manyZeros(1005, '0');
    const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> cases = {
        {"1" + manyZeros + "e-1000", 0x40F86A0000000000}, // 1e5
        {"1" + manyZeros + "e-1001", 0},
        {"0." + manyZeros + "1e1000", 0x3EB0C6F7A0B5ED8D}, // 1e-6
        {"0." + manyZeros + "1e1001", std::nullopt},
    };
    for (const auto& [text, bits] : cases) {
        SCOPED_TRACE(text.substr(text.find('e')));
        const auto value = ParseDoubleText(text);
        ASSERT_EQ(value.has_value(), bits.has_value());
        if (value) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), *bits);
        }
    }
}

TEST(FloatText, FloatsParseThroughDoubleAndMayOverflow) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*ParseSingleText("0.3")), 0x3E99999Au);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*ParseSingleText("3.40282347E+38")), 0x7F7FFFFFu);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*ParseSingleText("NaN")), 0xFFC00000u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*ParseSingleText("-0.0")), 0u);
    EXPECT_FALSE(ParseSingleText("3.4028235677973366E+38")); // rounds to infinity
    EXPECT_FALSE(ParseSingleText("1e39"));
}

TEST(FloatText, PrintedTextsReadBackToTheSameBits) {
    // Random bit patterns, finite ones only: the text is the one that reads back.
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double number = std::bit_cast<double>(state);
        const float single = std::bit_cast<float>(static_cast<std::uint32_t>(state >> 11));
        if (std::isfinite(number) && number != 0) {
            const auto back = ParseDoubleText(DoubleText(number));
            ASSERT_TRUE(back);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*back), state) << DoubleText(number);
        }
        if (std::isfinite(single) && single != 0) {
            const auto back = ParseSingleText(SingleText(single));
            ASSERT_TRUE(back);
            EXPECT_EQ(*back, single) << SingleText(single);
        }
    }
}

} // namespace
} // namespace decant::nrbf
