// Decimal texts read and printed as the reference runtime does; the expected texts are its own.

#include "data/nrbf/DecimalText.h"

#include <gtest/gtest.h>

namespace decant::nrbf {
namespace {

// An expected nullopt means the text must be refused, which is not the same as reading as zero.
// 79228162514264337593543950335 is 2^96 - 1, the largest magnitude taken here. Digits past the
// 28th after the point round: the long 0.1234... has a 9 in the 29th place, so the 28th goes from
// 8 to 9, while a lone 1 in the 29th place rounds to a zero that keeps 28 places.
TEST(DecimalText, StoredTextsParseAndPrintAsTheRuntimes) {
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
        {"3.14159", "3.14159"},
        {"-79228162514264337593543950335", "-79228162514264337593543950335"},
        {"1.50", "1.50"}, // the scale is kept
        {"+5", "5"},
        {" 5", "5"},
        {"5 ", "5"},
        {"5-", "-5"}, // a trailing sign is allowed here
        {"-0", "0"},
        {"-0.00", "0.00"},
        {"1,000", "1000"},
        {"007", "7"},
        {".5", "0.5"},
        {"5.", "5"},
        {"0.1234567890123456789012345678901", "0.1234567890123456789012345679"}, // 28 fraction digits
        {"1234567890123456789012345678.9", "1234567890123456789012345678.9"},
        {"0.00000000000000000000000000001", "0.0000000000000000000000000000"},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001"},
        {"79228162514264337593543950336", std::nullopt}, // 2^96
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"(5)", std::nullopt},
        {"1_0", std::nullopt},
        {"0x10", std::nullopt},
        {"- 5", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CanonicalDecimal(text, DecimalStyle::Stream), expected) << '"' << text << '"';
}

// The exponent shifts the scale: 1.50e1 goes from two places to one and prints 15.0. The size is
// judged with the exponent applied, so thirty digits with e-2 still fit, less their last zero.
TEST(DecimalText, JsonTextsTakeAnExponentButNoSeparators) {
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
        {"1e3", "1000"},
        {"1.5E-2", "0.015"},
        {"1.50e1", "15.0"},
        {"-5e-30", "0.0000000000000000000000000000"},
        {"1e-28", "0.0000000000000000000000000001"},
        {"123456789012345678901234567890e-2", "1234567890123456789012345678.9"},
        {" -1.25 ", "-1.25"},
        {"0.5e0", "0.5"},
        {"1,000", std::nullopt},
        {"5-", std::nullopt},
        {"1e", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CanonicalDecimal(text, DecimalStyle::Json), expected) << '"' << text << '"';
}

// An exponent past 1000 counts as 9999, whatever the digits before it make up for; these are the
// reference writer's answers.
TEST(DecimalText, JsonExponentsPastAThousandSaturate) {
    // The zeros nearly cancel the exponent: e-1000 leaves 10^5, but e-1001 counts as -9999 and
    // gives zero instead of 10^4. Likewise e1000 leaves 10^-6, while e1001 overflows.
    const std::string manyZeros(1005, '0');
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"1" + manyZeros + "e-1000", "100000.00000000000000000000000"},
        {"1" + manyZeros + "e-1001", "0.0000000000000000000000000000"},
        {"0." + manyZeros + "1e1000", "0.000001"},
        {"0." + manyZeros + "1e1001", std::nullopt},
    };
    // Only the part from the e is shown, as the whole text is over a thousand characters long.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CanonicalDecimal(text, DecimalStyle::Json), expected) << text.substr(text.find('e'));
}

} // namespace
} // namespace decant::nrbf
