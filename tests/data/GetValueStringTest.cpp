/*
 * Checks the text and the typed value that event data objects give for what they hold. A table row
 * pairs an expected text with a closure that builds an object, sets it and reads its string, so
 * the conversion happens when the row is run, not when the table is made. The decimal rows are run
 * under the locale the process already has, under a C++ global locale with a decimal comma, and
 * under such a C locale if one is installed. Both settings are process-wide, so a test that
 * changes one has to put it back.
 */
#include "data/EventDataBoolObject.h"
#include "data/EventDataColorObject.h"
#include "data/EventDataDoubleObject.h"
#include "data/EventDataFloatObject.h"
#include "data/EventDataIntObject.h"
#include "data/EventDataLongObject.h"
#include "data/EventDataStringObject.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Kind comes first because it has to be named, while T is deduced from the argument.
template <typename Kind, typename T> std::string TextOf(T value) {
    Kind object;
    object.SetValue(value);
    return object.GetValueString();
}

// The text is kept as a function so that the caller decides under which locale it is made.
struct TextCase {
    std::string what;
    std::function<std::string()> text;
    std::string expected;
};

// The value is captured by copy, since the closure outlives this call.
template <typename Kind, typename T> TextCase Row(std::string what, T value, std::string expected) {
    return {std::move(what), [value] { return TextOf<Kind>(value); }, std::move(expected)};
}

using Bool = decant::EventDataBoolObject;
using Int = decant::EventDataIntObject;
using Long = decant::EventDataLongObject;
using Float = decant::EventDataFloatObject;
using Double = decant::EventDataDoubleObject;
using Text = decant::EventDataStringObject;
using Colour = decant::EventDataColorObject;

// The decimal numbers, whose text must not follow the locale.
std::vector<TextCase> DecimalCases() {
    constexpr float fInf = std::numeric_limits<float>::infinity();
    // The rows sit on both sides of each switch to exponent form. Small numbers switch between
    // 0.0001 and 0.00001. Large ones depend on the digits needed: 1e7f becomes 1E+07, yet
    // 16777216, though larger, needs all eight digits and stays plain; for doubles 1e15 and
    // 1234567890123456 differ in the same way. Colour channels are rounded to three decimals
    // instead, so 0.9996 gives 1.000 and 0.9994 gives 0.999.
    return {
        Row<Float>("float tenth", 0.1f, "0.1"),
        Row<Float>("float one", 1.0f, "1"),
        Row<Float>("float negative", -2.5f, "-2.5"),
        Row<Float>("float negative zero", -0.0f, "-0"),
        Row<Float>("float smallest plain", 0.0001f, "0.0001"),
        Row<Float>("float first small exponent", 0.00001f, "1E-05"),
        Row<Float>("float tiny", 1e-7f, "1E-07"),
        Row<Float>("float seven integer places", 1234567.0f, "1234567"),
        Row<Float>("float first large exponent", 1e7f, "1E+07"),
        Row<Float>("float eight exact digits", 16777216.0f, "16777216"),
        Row<Float>("float largest", std::numeric_limits<float>::max(), "3.4028235E+38"),
        Row<Float>("float nan", std::numeric_limits<float>::quiet_NaN(), "NaN"),
        Row<Float>("float infinity", fInf, "Infinity"),
        Row<Float>("float negative infinity", -fInf, "-Infinity"),
        Row<Double>("double tenth", 0.1, "0.1"),
        Row<Double>("double one", 1.0, "1"),
        Row<Double>("double sum with rounding error", 0.1 + 0.2, "0.30000000000000004"),
        Row<Double>("double tiny", 1e-7, "1E-07"),
        Row<Double>("double negative tiny", -1.5e-300, "-1.5E-300"),
        Row<Double>("double fifteen integer places", 1e14, "100000000000000"),
        Row<Double>("double first large exponent", 1e15, "1E+15"),
        Row<Double>("double sixteen exact digits", 1234567890123456.0, "1234567890123456"),
        Row<Double>("double largest", std::numeric_limits<double>::max(), "1.7976931348623157E+308"),
        Row<Double>("double mixed", -1234.5678, "-1234.5678"),
        Row<Colour>("opaque red", engine::Color{1, 0, 0, 1}, "RGBA(1.000, 0.000, 0.000, 1.000)"),
        Row<Colour>("channels rounded to three decimals", engine::Color{0.5f, 0.25f, 0.1f, 0.9996f},
                    "RGBA(0.500, 0.250, 0.100, 1.000)"),
        Row<Colour>("short of rounding up", engine::Color{0.12345f, 0.9994f, 0, 0},
                    "RGBA(0.123, 0.999, 0.000, 0.000)"),
    };
}

void ExpectTexts(const std::vector<TextCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text(), c.expected);
    }
}

// The integer rows take the ends of each range, where a narrower type or a lost sign would show.
// An absent string and an empty one give the same text.
TEST(GetValueString, GivesEachKindsText) {
    ExpectTexts({
        Row<Bool>("true", true, "True"),
        Row<Bool>("false", false, "False"),
        Row<Int>("int zero", 0, "0"),
        Row<Int>("int lowest", std::numeric_limits<std::int32_t>::min(), "-2147483648"),
        Row<Int>("int highest", std::numeric_limits<std::int32_t>::max(), "2147483647"),
        Row<Long>("long lowest", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"),
        Row<Long>("long highest", std::numeric_limits<std::int64_t>::max(), "9223372036854775807"),
        Row<Text>("text", std::optional<std::string>("Grün, 1.5"), "Grün, 1.5"),
        Row<Text>("empty text", std::optional<std::string>(""), ""),
        Row<Text>("null text", std::optional<std::string>(), ""),
    });
    ExpectTexts(DecimalCases());
}

TEST(GetValueString, ReadsTheDefaultWhileUnassigned) {
    // SetValue is not called, so the text has to come from the default passed to the constructor.
    decant::EventDataIntObject object(-7);
    EXPECT_EQ(object.GetValueString(), "-7");
}

// A C++ global locale whose decimal point is a comma; needs no locale data on the machine.
struct CommaDecimalPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character's numeric value is the group size, so this means groups of three digits, not
    // the digit 3.
    std::string do_grouping() const override { return "\3"; }
};

class GlobalLocaleScope {
public:
    // std::locale::global returns the locale it replaces, so one call both installs the new one
    // and keeps the old.
    explicit GlobalLocaleScope(const std::locale& locale) : _previous(std::locale::global(locale)) {}
    // Restoring here also covers a failed ASSERT, which returns from the test early.
    ~GlobalLocaleScope() { std::locale::global(_previous); }

private:
    std::locale _previous;
};

TEST(GetValueString, IgnoresTheCppGlobalLocale) {
    // The locale owns the facet and deletes it with its last reference, so the bare new needs no
    // delete. Everything but the number punctuation stays classic.
    const GlobalLocaleScope scope(std::locale(std::locale::classic(), new CommaDecimalPoint));
    // A stream takes the global locale when it is constructed, so it has to be made after the
    // scope.
    std::ostringstream stream;
    stream << 1234.5;
    // Without this check the rows below could pass merely because the locale was never installed.
    ASSERT_EQ(stream.str(), "1.234,5") << "the comma locale did not take effect";

    ExpectTexts(DecimalCases());
    // Integers have no decimal point but could pick up grouping, which would give 1.234.567 here.
    EXPECT_EQ(TextOf<Long>(std::int64_t{1234567}), "1234567");
}

TEST(GetValueString, IgnoresTheCLocale) {
    // A null name only asks for the current setting. The answer is copied because later setlocale
    // calls may overwrite the returned text.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* chosen = nullptr;
    for (const char* name :
         {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "nl_NL.UTF-8"}) {
        // A failed call returns null and leaves the locale as it was, so when no name is accepted
        // the test can skip with nothing to restore.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) {
        GTEST_SKIP() << "no locale with a comma decimal point is installed "
                        "(e.g. `localedef -i de_DE -f UTF-8 de_DE.UTF-8`)";
    }
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    // Only noted here and asserted further down, since a failing ASSERT at this point would return
    // with the locale still changed.
    const bool bites = std::string(printed) == "0,5";

    const std::vector<TextCase> cases = DecimalCases();
    // The texts are made while the comma locale is in force and compared only after it has been
    // put back, so no failure can leave it set for later tests.
    std::vector<std::string> texts;
    for (const auto& c : cases)
        texts.push_back(c.text());
    std::setlocale(LC_ALL, previous.c_str());

    ASSERT_TRUE(bites) << chosen << " does not use a comma decimal point";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(texts[i], cases[i].expected);
    }
}

// Equal numbers are held in different kinds on purpose, 3 as Int and Long and 0.5 as Float and
// Double, and each expected value is built from a literal of the exact type.
TEST(GetObjectValue, KeepsTheKind) {
    Bool flag;
    flag.SetValue(true);
    Int count;
    count.SetValue(3);
    Long big;
    big.SetValue(3);
    Float ratio;
    ratio.SetValue(0.5f);
    Double money;
    money.SetValue(0.5);
    Text nothing;
    nothing.SetValue(std::nullopt);
    Colour tint(engine::Color{1, 0, 0, 1});

    EXPECT_EQ(flag.GetObjectValue(), decant::EventDataValue(true));
    EXPECT_EQ(count.GetObjectValue(), decant::EventDataValue(std::int32_t{3}));
    EXPECT_EQ(big.GetObjectValue(), decant::EventDataValue(std::int64_t{3}));
    EXPECT_EQ(ratio.GetObjectValue(), decant::EventDataValue(0.5f));
    EXPECT_EQ(money.GetObjectValue(), decant::EventDataValue(0.5));
    EXPECT_EQ(nothing.GetObjectValue(), decant::EventDataValue(std::optional<std::string>()));
    // Unassigned: the default, with its kind.
    EXPECT_EQ(tint.GetObjectValue(), decant::EventDataValue(engine::Color{1, 0, 0, 1}));
}

} // namespace
