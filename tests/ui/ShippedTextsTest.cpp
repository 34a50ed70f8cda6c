// The shipped texts of assets/texts: each loads, holds every language of the list but Unknown
// once, and each translation keeps exactly the placeholders of its English text, with balanced
// braces. The quality of the translations is not something a test can hold.

#include "ui/LocalizedTextFile.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using decant::Language;
using decant::TextLocalizeData;

// Built from the source directory given at compile time, so the test reads the real assets
// whatever directory it is started from.
const std::filesystem::path kTexts = std::filesystem::path(DECANT_SOURCE_DIR) / "assets" / "texts";

// The "{n}" placeholders of a text, sorted; nothing when a brace is unbalanced or nested, or a
// pair holds anything but digits.
std::optional<std::vector<std::string>> Placeholders(const std::string& text) {
    std::vector<std::string> found;
    // Index of the brace still waiting for its partner, or npos when there is none. A second
    // opening brace while this is set means nesting, and a closing one while it is npos has no
    // partner.
    std::size_t open = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            if (open != std::string::npos) return std::nullopt;
            open = i;
        } else if (text[i] == '}') {
            if (open == std::string::npos) return std::nullopt;
            // In "Level {0}" the braces are at 6 and 8, so inside is the one character at 7, and
            // the three characters from 6 are stored as "{0}".
            const std::string inside = text.substr(open + 1, i - open - 1);
            // The test for empty is needed because all_of is true for an empty range and would let
            // "{}" through.
            if (inside.empty() || !std::all_of(inside.begin(), inside.end(), ::isdigit)) return std::nullopt;
            found.push_back(text.substr(open, i - open + 1));
            open = std::string::npos;
        }
    }
    // A brace was opened and the text ended before it was closed.
    if (open != std::string::npos) return std::nullopt;
    // Sorting lets a translation use its placeholders in another order. Duplicates stay in the
    // list, so a placeholder that appears twice in English must appear twice in the translation.
    std::sort(found.begin(), found.end());
    return found;
}

// Each load error becomes a non-fatal failure of the calling test, which goes on with the texts
// that did load. The returned vector owns them, so the caller must keep it while it uses pointers
// to them.
std::vector<std::unique_ptr<TextLocalizeData>> LoadShipped() {
    decant::LocalizedTextFile::Folder loaded = decant::LocalizedTextFile::LoadFolder(kTexts);
    for (const engine::Error& error : loaded.errors)
        ADD_FAILURE() << error.message;
    return std::move(loaded.texts);
}

TEST(ShippedTexts, PlaceholderCheckSeesLostAndUnbalancedBraces) {
    using List = std::vector<std::string>;
    EXPECT_EQ(Placeholders("Level {0}"), List{"{0}"});
    EXPECT_EQ(Placeholders("{1} of {0}"), (List{"{0}", "{1}"}));
    // An empty list means a sound text without placeholders, and nullopt means broken braces. The
    // translation test depends on the two being different.
    EXPECT_EQ(Placeholders("Level"), List{});
    EXPECT_EQ(Placeholders("Level {0"), std::nullopt);
    EXPECT_EQ(Placeholders("Level 0}"), std::nullopt);
    EXPECT_EQ(Placeholders("{{0}}"), std::nullopt);
    EXPECT_EQ(Placeholders("{a}"), std::nullopt);
}

TEST(ShippedTexts, EveryFileLoadsWithEveryRealLanguageOnce) {
    const auto texts = LoadShipped();
    // Without this, an empty folder would skip the loop and the test would pass having checked
    // nothing.
    ASSERT_FALSE(texts.empty());
    for (const auto& text : texts) {
        SCOPED_TRACE(text->Name());
        EXPECT_EQ(text->defaultLanguage, Language::English);
        std::map<Language, int> counts;
        for (const Language language : text->AllLanguages())
            ++counts[language];
        for (int i = 0; i < decant::kLanguageCount; ++i) {
            const auto language = static_cast<Language>(i);
            SCOPED_TRACE(std::string(decant::LanguageName(language)));
            // operator[] gives 0 for a language that was not counted, so a missing language fails
            // here just as a doubled one does.
            EXPECT_EQ(counts[language], language == Language::Unknown ? 0 : 1);
        }
        // An entry with an empty text is still counted above as a language, so emptiness needs its
        // own check.
        for (const auto& entry : text->data)
            EXPECT_FALSE(entry.text.empty()) << decant::LanguageName(entry.language);
    }
}

TEST(ShippedTexts, EveryTranslationKeepsTheEnglishPlaceholdersWithBalancedBraces) {
    for (const auto& text : LoadShipped()) {
        SCOPED_TRACE(text->Name());
        const auto english = Placeholders(text->GetText(Language::English).value_or(""));
        // Broken braces in English would give nullopt, and a translation broken in any way would
        // then compare equal, so the test stops here first.
        ASSERT_TRUE(english.has_value());
        for (const auto& entry : text->data) {
            SCOPED_TRACE(std::string(decant::LanguageName(entry.language)) + ": " + entry.text);
            EXPECT_EQ(Placeholders(entry.text), english);
        }
    }
}

TEST(ShippedTexts, TheInterfaceFindsTheTextsItNeeds) {
    std::map<std::string, const TextLocalizeData*> byName;
    // Owns the texts for the rest of the test, while byName holds plain pointers to them.
    const auto texts = LoadShipped();
    for (const auto& text : texts)
        byName[text->Name()] = text.get();
    const std::map<std::string, std::string> english = {
        {"hud_level", "Level {0}"},
        {"difficulty_very_hard", "Very hard"},
        {"button_any_colour", "Any colour"},
        {"toast_nothing_to_undo", "Nothing to undo"},
        {"toast_no_room_for_bottle", "No room for another bottle"},
        {"settings_language_system", "System"},
        {"share_subject", "Play Decant with me!"},
        {"fan_code_wrong", "Your code is wrong!"},
        {"button_ok", "OK"},
        {"language_own_name", "English"},
    };
    for (const auto& [name, text] : english) {
        SCOPED_TRACE(name);
        // Has to stop the test, because operator[] on a missing name would insert a null pointer
        // that the next line follows.
        ASSERT_TRUE(byName.contains(name));
        EXPECT_EQ(byName[name]->GetText(Language::English), text);
    }
    // The language list shows each language in its own script.
    const TextLocalizeData& own = *byName["language_own_name"];
    EXPECT_EQ(own.GetText(Language::Arabic), "العربية");
    EXPECT_EQ(own.GetText(Language::Japanese), "日本語");
    EXPECT_EQ(own.GetText(Language::Thai), "ไทย");
    // A set drops repeats, so its size equals the number of entries only when no two languages
    // have the same text, as they would if one name had been copied to another.
    std::set<std::string> distinct;
    for (const auto& entry : own.data)
        distinct.insert(entry.text);
    EXPECT_EQ(distinct.size(), own.data.size());
}

} // namespace
