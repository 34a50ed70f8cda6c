// TextLocalizeData: which translation a language gets, and the fallbacks.

#include "ui/TextLocalizeData.h"

#include "LanguageScope.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using decant::Language;
using decant::TextInLanguage;
using decant::TextLocalizeData;

// GetText goes through the choices in order: an entry for the asked language, then one for the
// default language, then the first entry in the list. An asset with only French text, asked for
// German with English as the default, fails the first two steps and gives "Niveau". With no
// entries there is no last resort, and the result is nullopt, not an empty string.
TEST(TextLocalizeData, GetTextTakesTheLanguageThenTheDefaultThenTheFirstEntry) {
    struct Case {
        const char* name;
        std::vector<TextInLanguage> data;
        Language defaultLanguage;
        Language asked;
        std::optional<std::string> expected;
    };
    // Chinese adds one step between its own entry and the default: the Simplified text. That order
    // of preference beats the order of the list, so "级" wins although the Simplified entry comes
    // first. The step belongs to Chinese alone: Traditional goes straight to the default, and
    // Chinese does not take a Traditional text.
    const std::vector<Case> cases = {
        {"the language itself",
         {{Language::Vietnamese, "Cấp"}, {Language::English, "Level"}},
         Language::English,
         Language::Vietnamese,
         "Cấp"},
        {"missing: the default",
         {{Language::Vietnamese, "Cấp"}, {Language::English, "Level"}},
         Language::English,
         Language::German,
         "Level"},
        {"missing with no default entry: the first",
         {{Language::French, "Niveau"}},
         Language::English,
         Language::German,
         "Niveau"},
        {"an authored default",
         {{Language::English, "Level"}, {Language::French, "Niveau"}},
         Language::French,
         Language::German,
         "Niveau"},
        {"a repeated language: the first of them",
         {{Language::German, "Stufe"}, {Language::German, "Level"}},
         Language::English,
         Language::German,
         "Stufe"},
        {"Chinese reads the Simplified text before the default",
         {{Language::English, "Level"},
          {Language::ChineseTraditional, "關卡"},
          {Language::ChineseSimplified, "关卡"}},
         Language::English,
         Language::Chinese,
         "关卡"},
        {"Chinese without a Simplified text: the default",
         {{Language::ChineseTraditional, "關卡"}, {Language::English, "Level"}},
         Language::English,
         Language::Chinese,
         "Level"},
        {"an own Chinese text wins",
         {{Language::ChineseSimplified, "关卡"}, {Language::Chinese, "级"}},
         Language::English,
         Language::Chinese,
         "级"},
        {"Traditional does not borrow the Simplified text",
         {{Language::ChineseSimplified, "关卡"}, {Language::English, "Level"}},
         Language::English,
         Language::ChineseTraditional,
         "Level"},
        {"Unknown: the default",
         {{Language::Thai, "ด่าน"}, {Language::English, "Level"}},
         Language::English,
         Language::Unknown,
         "Level"},
        {"no entries: nothing", {}, Language::English, Language::English, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLocalizeData asset(c.data, c.defaultLanguage);
        EXPECT_EQ(asset.GetText(c.asked), c.expected);
    }
}

// The overload without an argument asks for the current language at each call, so one constant
// asset changes its answer. Until a language is selected the device language decides, which gives
// "Niveau"; the selection then takes over and gives "Level".
TEST(TextLocalizeData, GetTextWithoutALanguageUsesTheSelectedOne) {
    decant::test::LanguageScope scope;
    scope.SetDevice(Language::French);
    const TextLocalizeData asset({{Language::English, "Level"}, {Language::French, "Niveau"}},
                                 Language::English);
    EXPECT_EQ(asset.GetText(), "Niveau");
    decant::CurrentLanguage::SetSelectedLanguage(Language::English);
    EXPECT_EQ(asset.GetText(), "Level");
}

// The list has one language for each entry, in entry order, and is not reduced to distinct
// languages. Thai appears twice here although GetText for Thai reaches only the first of its
// entries, "a".
TEST(TextLocalizeData, AllLanguagesKeepsTheAuthoredOrderAndRepeats) {
    const TextLocalizeData asset(
        {{Language::Thai, "a"}, {Language::English, "b"}, {Language::Thai, "c"}, {Language::Arabic, "d"}},
        Language::English);
    EXPECT_EQ(asset.AllLanguages(),
              (std::vector<Language>{Language::Thai, Language::English, Language::Thai, Language::Arabic}));
}

} // namespace
