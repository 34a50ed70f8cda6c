/*
 * Checks the steps from environment values to a system language: choosing a locale string, parsing
 * it into a language and a code, and converting languages to and from names, numbers and codes.
 * MessagesLocale takes its lookup as a function, so a map can stand in for the real environment.
 * The parse gives two results because they can differ: a code such as "ga" is kept even though its
 * language comes out as Unknown.
 */
#include "engine/platform/SystemLanguage.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::SystemLanguage;

TEST(SystemLanguage, LocaleGivesLanguageAndCode) {
    struct Case {
        const char* locale;
        SystemLanguage language;
        const char* code;
    };
    // For Chinese the script decides before the region: "zh-Hans-TW" is Simplified although
    // "zh_TW" is Traditional. With neither a script nor a known region, as in "zh_XX", the result
    // is plain Chinese. "C", "POSIX" and an empty locale count as English.
    const std::vector<Case> cases = {
        {"de_DE.UTF-8", SystemLanguage::German, "de"},
        {"fr_CA", SystemLanguage::French, "fr"},
        {"en_US.UTF-8", SystemLanguage::English, "en"},
        {"pt_BR.utf8@variant", SystemLanguage::Portuguese, "pt"},
        {"vi", SystemLanguage::Vietnamese, "vi"},
        {"es-ES", SystemLanguage::Spanish, "es"},
        {"C", SystemLanguage::English, "en"},
        {"C.UTF-8", SystemLanguage::English, "en"},
        {"POSIX", SystemLanguage::English, "en"},
        {"", SystemLanguage::English, "en"},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified, "zh"},
        {"zh_TW", SystemLanguage::ChineseTraditional, "zh"},
        {"zh_HK.UTF-8", SystemLanguage::ChineseTraditional, "zh"},
        {"zh_SG.UTF-8", SystemLanguage::ChineseSimplified, "zh"},
        {"zh_MO", SystemLanguage::ChineseTraditional, "zh"},
        {"zh", SystemLanguage::Chinese, "zh"},
        {"zh.UTF-8", SystemLanguage::Chinese, "zh"},
        {"zh_XX", SystemLanguage::Chinese, "zh"},
        {"zh-Hant-HK", SystemLanguage::ChineseTraditional, "zh"},
        {"zh-Hant", SystemLanguage::ChineseTraditional, "zh"},
        {"zh-Hans-SG", SystemLanguage::ChineseSimplified, "zh"},
        {"zh-Hans-TW", SystemLanguage::ChineseSimplified, "zh"},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian, "nb"},
        {"nn_NO", SystemLanguage::Norwegian, "nn"},
        {"no_NO", SystemLanguage::Norwegian, "no"},
        {"sr_RS@latin", SystemLanguage::SerboCroatian, "sr"},
        {"sr_RS.UTF-8", SystemLanguage::SerboCroatian, "sr"},
        {"hr_HR.UTF-8", SystemLanguage::SerboCroatian, "hr"},
        {"bs_BA", SystemLanguage::SerboCroatian, "bs"},
        {"ga_IE.UTF-8", SystemLanguage::Unknown, "ga"},
        {"fil_PH", SystemLanguage::Unknown, "fil"},
        {"iw_IL", SystemLanguage::Hebrew, "iw"},
        {"DE_de", SystemLanguage::German, "de"},
        {"xx_YY.UTF-8", SystemLanguage::Unknown, "xx"},
        {"12_34", SystemLanguage::Unknown, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const engine::LocaleLanguage result = engine::LanguageFromLocale(c.locale);
        // Comparing names instead of enum values lets a failure print readable text.
        EXPECT_EQ(engine::LanguageName(result.language), engine::LanguageName(c.language));
        // The code is the locale's own language part in lower case, not the language's standard
        // code: "iw" stays "iw" and "DE_de" gives "de". A part that is not letters, as in "12_34",
        // gives an empty code.
        EXPECT_EQ(result.isoCode, c.code);
    }
}

TEST(SystemLanguage, MessagesLocaleTakesTheFirstNonEmptyOfLcAllLcMessagesLang) {
    using Environment = std::map<std::string, std::string>;
    struct Case {
        Environment environment;
        const char* expected;
    };
    // A variable that is set but empty is passed over just like one that is missing, so an empty
    // LC_ALL lets LC_MESSAGES decide.
    const std::vector<Case> cases = {
        {{{"LC_ALL", "fr_FR"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "es_ES"}}, "fr_FR"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "de_DE"}, {"LANG", "es_ES"}}, "de_DE"},
        {{{"LANG", "es_ES"}}, "es_ES"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Follows the contract of the C getenv: null for a missing name, otherwise a pointer the
        // caller does not own. The pointer refers to a string inside the case's map, which
        // outlives the call.
        const auto getenv = [&](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(engine::MessagesLocale(getenv), c.expected);
    }
}

TEST(SystemLanguage, NamesAndNumbersFollowTheListOrder) {
    // These numbers are pinned, so inserting or reordering an enumerator fails here even if its
    // names still convert correctly.
    EXPECT_EQ(static_cast<int>(SystemLanguage::Afrikaans), 0);
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Hungarian), 18);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Vietnamese), 39);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
    // The round trip needs the values to run from 0 without gaps and each name to be unique; two
    // languages sharing a name could not both come back.
    for (int i = 0; i < engine::kSystemLanguageCount; ++i) {
        const auto language = static_cast<SystemLanguage>(i);
        SCOPED_TRACE(std::string(engine::LanguageName(language)));
        EXPECT_EQ(engine::LanguageFromName(engine::LanguageName(language)), language);
    }
    EXPECT_EQ(engine::LanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
    // Name lookup is exact: a different letter case or a number in text form gives no value rather
    // than a guess.
    EXPECT_EQ(engine::LanguageFromName("german"), std::nullopt);
    EXPECT_EQ(engine::LanguageFromName("10"), std::nullopt);
    EXPECT_EQ(engine::LanguageIsoCode(SystemLanguage::German), "de");
    EXPECT_EQ(engine::LanguageIsoCode(SystemLanguage::Unknown), "");
}

} // namespace
