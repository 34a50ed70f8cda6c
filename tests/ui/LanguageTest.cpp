// Language: how a stored text becomes a language, and which decimal separator a language reads.

#include "ui/Language.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using decant::Language;

// Each row goes through ParseLanguage and is compared as an optional, so a refused text has to
// come back empty and not as Language::Unknown. Unknown is a real answer, reached by its name or
// by "42". Names match exactly, including case: "French" parses, "french" and "French " do not.
TEST(Language, ParsesExactNamesAndWholeNumbersInsideTheList) {
    struct Case {
        std::string text;
        std::optional<Language> expected;
    };
    const std::vector<Case> cases = {
        {"French", Language::French},
        {"SerboCroatian", Language::SerboCroatian},
        {"Unknown", Language::Unknown},
        {"0", Language::Afrikaans},
        {"10", Language::English},
        {"39", Language::Vietnamese},
        {"42", Language::Unknown},
        // Outside 0..42, or not a whole decimal number: nothing, so the caller falls back.
        {"43", std::nullopt},
        {"99", std::nullopt},
        {"-1", std::nullopt},
        {"+10", std::nullopt},
        {"10.0", std::nullopt},
        {" 10", std::nullopt},
        {"10 ", std::nullopt},
        {"1e1", std::nullopt},
        {"0x0A", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"-99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"french", std::nullopt},
        {"French ", std::nullopt},
        {"Klingon", std::nullopt},
    };
    for (const Case& c : cases) {
        // The quotes make a leading or trailing space visible in a failure message, as in " 10"
        // and "10 ".
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(decant::ParseLanguage(c.text), c.expected);
    }
}

TEST(Language, EveryLanguageParsesBackFromItsNameAndItsNumber) {
    // Walks the numbers from 0 up to kLanguageCount, so the enumerators have to stay contiguous
    // from 0. A number without a name of its own would fail the round trip below.
    for (int i = 0; i < decant::kLanguageCount; ++i) {
        const auto language = static_cast<Language>(i);
        SCOPED_TRACE(std::string(decant::LanguageName(language)));
        // An empty optional does not equal a language, so a text that fails to parse fails here
        // too.
        EXPECT_EQ(decant::ParseLanguage(decant::LanguageName(language)), language);
        EXPECT_EQ(decant::ParseLanguage(std::to_string(i)), language);
    }
}

TEST(Language, DecimalSeparatorIsTheLanguagesOwn) {
    struct Case {
        Language language;
        char separator;
    };
    // Unknown is listed with the point, so a language that was not recognised still has a
    // separator to read numbers with.
    const std::vector<Case> cases = {
        {Language::English, '.'},
        {Language::Japanese, '.'},
        {Language::ChineseSimplified, '.'},
        {Language::ChineseTraditional, '.'},
        {Language::Korean, '.'},
        {Language::Thai, '.'},
        {Language::Hebrew, '.'},
        {Language::Arabic, '.'},
        {Language::Unknown, '.'},
        {Language::German, ','},
        {Language::French, ','},
        {Language::Russian, ','},
        {Language::Vietnamese, ','},
        {Language::Portuguese, ','},
        {Language::Indonesian, ','},
        {Language::Turkish, ','},
        {Language::SerboCroatian, ','},
        {Language::Faroese, ','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(decant::LanguageName(c.language)));
        EXPECT_EQ(decant::DecimalSeparator(c.language), c.separator);
    }
}

} // namespace
