// The font table: reading it, choosing a family by script and language, and falling back to the
// Latin family, with one log line, when a family cannot be found.

#include "engine/text/FontTable.h"

#include "SharedTextEngine.h"
#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextEngine.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Follows font choice from the table's own lookup, through the library that opens the faces, up to
// an engine that lays text out. FamilyFor only names a family; FontFor goes on to find a face for
// it and gives back the Latin one when it cannot. A table that parses badly is an error with a
// reason, while a missing family or file is only logged and leaves a usable engine. The log is
// therefore the one place where those last two cases show, and the tests read it.
TEST(FontTableTest, ChoosesTheFamilyByScriptAndLanguage) {
    const auto table = engine::FontTable::Load(DECANT_SOURCE_DIR "/assets/fonts.json");
    ASSERT_TRUE(table.Ok()) << table.Error().message;
    struct Case {
        const char* script;
        const char* language;
        const char* family;
    };
    // Han characters serve several languages, so Hani appears with five: ja, ko, zh-tw and zh-cn
    // each get their own face, and en, which has no claim on them, gets the SC one. Zzzz, the
    // standard code for an uncoded script, ends in the Latin family.
    const std::vector<Case> cases = {
        {"Latn", "en", "Noto Sans"},           {"Cyrl", "ru", "Noto Sans"},
        {"Arab", "ar", "Noto Sans Arabic"},    {"Hebr", "he", "Noto Sans Hebrew"},
        {"Thai", "th", "Noto Sans Thai"},      {"Hani", "ja", "Noto Sans CJK JP"},
        {"Hani", "ko", "Noto Sans CJK KR"},    {"Hani", "zh-tw", "Noto Sans CJK TC"},
        {"Hani", "zh-cn", "Noto Sans CJK SC"}, {"Hani", "en", "Noto Sans CJK SC"},
        {"Hira", "ja", "Noto Sans CJK JP"},    {"Hang", "ko", "Noto Sans CJK KR"},
        {"Zzzz", "en", "Noto Sans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.language);
        EXPECT_EQ(table->FamilyFor(c.script, c.language), c.family);
        // And fontconfig finds that very family on this machine.
        engine::Font* font = decant::test::SharedTextEngine().Fonts().FontFor(c.script, c.language);
        ASSERT_NE(font, nullptr);
        // A non-null font is not enough here: a family that is not installed comes back as the
        // Latin face, and only its name tells.
        EXPECT_EQ(font->Family(), c.family);
    }
    EXPECT_EQ(table->LanguageTag("ChineseTraditional"), "zh-tw");
    EXPECT_EQ(table->LanguageTag("Klingon"), "");
}

TEST(FontTableTest, ABadTableIsRefusedWithAReason) {
    struct Case {
        const char* name;
        const char* json;
        const char* reason;
    };
    // Each table breaks one rule and keeps those checked before it, so the Arab and Thai cases
    // both name a Latin family first.
    const std::vector<Case> cases = {
        {"not JSON", "{", "not a JSON object"},
        {"not an object", "[1]", "not a JSON object"},
        {"no Latin family", R"({"scripts": {}})", "no \"latin\" family"},
        {"a script without a family", R"({"latin": "Noto Sans", "scripts": {"Arab": {"byLanguage": {}}}})",
         "script \"Arab\" names no family"},
        {"a language without a tag", R"({"latin": "Noto Sans", "languages": {"Thai": 7}})",
         "language \"Thai\" has no tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto table = engine::FontTable::Parse(c.json, "table.json");
        ASSERT_FALSE(table.Ok());
        EXPECT_NE(table.Error().message.find(c.reason), std::string::npos) << table.Error().message;
    }
}

TEST(FontTableTest, AMissingFamilyIsLoggedOnceAndDrawnInTheLatinFace) {
    // The sink has to exist before the first lookup, or the line about the missing family would go
    // by uncaught.
    engine::CapturingLogSink log;
    engine::FontTable table;
    table.SetScript("Arab", {"Decant No Such Family", {}});
    engine::FontLibrary fonts(table);
    engine::Font* arabic = fonts.FontFor("Arab", "ar");
    ASSERT_NE(arabic, nullptr);
    EXPECT_EQ(arabic, fonts.LatinFont());
    EXPECT_EQ(fonts.FontFor("Arab", "ar"), arabic);
    // A second language asks for the same missing family. Three lookups may still leave one line
    // in the log, so it is not written per lookup or per language.
    EXPECT_EQ(fonts.FontFor("Arab", "fa"), arabic);
    const auto messages = log.Messages();
    EXPECT_EQ(std::count_if(
                  messages.begin(), messages.end(),
                  [](const std::string& m) { return m.find("Decant No Such Family") != std::string::npos; }),
              1);
}

TEST(FontTableTest, AMissingTableFileStillDrawsLatinText) {
    engine::CapturingLogSink log;
    auto text = engine::TextEngine::FromFile("/nonexistent/fonts.json");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(log.ContainsText("cannot read the font table /nonexistent/fonts.json"));
    const auto layout = text->Layout("Still here", {500, 100}, engine::TextStyle{});
    // "Still here" has nine letters and a space, and the space needs no quad, so nine is the least
    // a full layout can hold.
    EXPECT_GE(layout->quads.size(), 9u);
}

} // namespace
