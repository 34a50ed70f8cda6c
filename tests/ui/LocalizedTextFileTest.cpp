// LocalizedTextFile: reading a text asset's file, and a folder of them with one bad file among them.

#include "ui/LocalizedTextFile.h"

#include "engine/core/AssetRegistry.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::Language;
using decant::LocalizedTextFile;
using decant::TextInLanguage;

// Binary mode writes the bytes as given. The temporary stream closes at the end of the statement,
// so the file is complete before a test loads it.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(LocalizedTextFile, ReadsTheTranslationsInOrderWithTheirFallback) {
    struct Case {
        const char* name;
        const char* json;
        std::vector<TextInLanguage> data;
        Language defaultLanguage;
    };
    // The rows also show what is left as it is: entries keep the file's order, a repeated language
    // is not merged, and unbalanced braces pass because parsing does not check placeholders.
    // Inside an entry, "text" may come before "language".
    const std::vector<Case> cases = {
        {"two entries",
         R"({"defaultLanguage": "French", "data": [{"language": "Thai", "text": "ด่าน {0}"},
             {"language": "French", "text": "Niveau {0}"}]})",
         {{Language::Thai, "ด่าน {0}"}, {Language::French, "Niveau {0}"}},
         Language::French},
        {"no default: English",
         R"({"data": [{"text": "Level", "language": "English"}]})",
         {{Language::English, "Level"}},
         Language::English},
        {"a repeated language is kept",
         R"({"data": [{"language": "Greek", "text": "a"}, {"language": "Greek", "text": "b"}]})",
         {{Language::Greek, "a"}, {Language::Greek, "b"}},
         Language::English},
        {"no entries", R"({"defaultLanguage": "English", "data": []})", {}, Language::English},
        {"braces are text",
         R"({"data": [{"language": "English", "text": "{ {1} }{"}]})",
         {{Language::English, "{ {1} }{"}},
         Language::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto asset = LocalizedTextFile::Parse(c.json, "test.json");
        // Stops before the dereferences below, which need a parsed asset, and prints the parser's
        // reason.
        ASSERT_TRUE(asset.Ok()) << asset.Error().message;
        EXPECT_EQ((*asset)->data, c.data);
        EXPECT_EQ((*asset)->defaultLanguage, c.defaultLanguage);
    }
}

TEST(LocalizedTextFile, RefusesABadFileNamingTheFileAndTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each row breaks one rule, so the reason found belongs to that rule. Entries are counted from
    // 0: with a good first entry and "Klingon" in the second, the message names entry 1. Language
    // names are case-sensitive, and a number is refused here although ParseLanguage reads "10" as
    // English.
    const std::vector<Case> cases = {
        {R"({"data": [)", "not a JSON text"},
        {R"([{"language": "English", "text": "Level"}])", "the root must be an object"},
        {R"({"defaultLanguage": "English"})", "\"data\" must be an array"},
        {R"({"data": {"language": "English", "text": "Level"}})", "\"data\" must be an array"},
        {R"({"data": [], "texts": []})", "unknown member \"texts\""},
        {R"({"defaultLanguage": "english", "data": []})", "\"english\" is not a language of the list"},
        {R"({"defaultLanguage": 10, "data": []})", "\"defaultLanguage\" must be a language name"},
        {R"({"data": ["Level"]})", "entry 0 must be an object"},
        {R"({"data": [{"language": "English", "text": "a"}, {"language": "Klingon", "text": "b"}]})",
         "entry 1 \"language\": \"Klingon\" is not a language"},
        {R"({"data": [{"language": 10, "text": "Level"}]})", "entry 0 \"language\" must be a language name"},
        {R"({"data": [{"language": "English", "text": 12}]})", "entry 0 \"text\" must be a string"},
        {R"({"data": [{"language": "English"}]})", "entry 0 has no \"text\""},
        {R"({"data": [{"text": "Level"}]})", "entry 0 has no \"language\""},
        {R"({"data": [{"language": "English", "text": "Level", "txt": "Lvl"}]})",
         "entry 0 has an unknown member \"txt\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto asset = LocalizedTextFile::Parse(c.json, "hud_level.json");
        ASSERT_FALSE(asset.Ok());
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the file name.
        EXPECT_EQ(asset.Error().message.rfind("hud_level.json: ", 0), 0u) << asset.Error().message;
        // The reason is looked for as a part of the message, which leaves room for more detail
        // around it.
        EXPECT_NE(asset.Error().message.find(c.reason), std::string::npos) << asset.Error().message;
    }
}

TEST(LocalizedTextFile, AFolderLoadsEveryGoodFileAndReportsEachBadOne) {
    const decant::test::TempDir folder;
    // The files are written out of name order, while the checks below expect the texts by name:
    // b_level, then c_undo. The broken file sorts first, so it also shows that loading goes on
    // after an error.
    WriteFile(folder / "b_level.json", R"({"data": [{"language": "English", "text": "Level {0}"}]})");
    WriteFile(folder / "a_broken.json", R"({"data": [{"language": "English"}]})");
    WriteFile(folder / "c_undo.json", R"({"data": [{"language": "German", "text": "Rückgängig"}]})");
    WriteFile(folder / "notes.txt", "not a text asset");

    const LocalizedTextFile::Folder loaded = LocalizedTextFile::LoadFolder(folder.Path());
    // The .txt file is neither loaded nor reported: two texts and one error account for the three
    // .json files.
    ASSERT_EQ(loaded.texts.size(), 2u);
    // The asset takes its name from the file, without the extension.
    EXPECT_EQ(loaded.texts[0]->Name(), "b_level");
    EXPECT_EQ(loaded.texts[1]->Name(), "c_undo");
    EXPECT_EQ(loaded.texts[1]->GetText(Language::German), "Rückgängig");
    ASSERT_EQ(loaded.errors.size(), 1u);
    EXPECT_NE(loaded.errors[0].message.find("a_broken.json"), std::string::npos);

    engine::AssetRegistry registry;
    // The sink has to exist before RegisterFolder runs, since that call returns only a count and
    // tells of the bad file through the log.
    engine::CapturingLogSink log;
    // Counts the assets actually added, so the broken file is left out of the 2.
    EXPECT_EQ(LocalizedTextFile::RegisterFolder(folder.Path(), registry), 2);
    EXPECT_NE(registry.Find<decant::TextLocalizeData>("b_level"), nullptr);
    EXPECT_TRUE(log.ContainsText("a_broken.json"));
    // Registering again adds nothing and says why for each.
    EXPECT_EQ(LocalizedTextFile::RegisterFolder(folder.Path(), registry), 0);
    // The names already taken were refused, and the two assets from the first call are still
    // there.
    EXPECT_EQ(registry.Count(), 2u);
    EXPECT_TRUE(log.ContainsText("A second asset named \"c_undo\""));
}

TEST(LocalizedTextFile, AMissingFileOrFolderIsAnError) {
    const decant::test::TempDir folder;
    // A single file gives its failure as the result's error, with the path in the message.
    const auto missing = LocalizedTextFile::Load(folder / "absent.json");
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.Error().message.find("absent.json"), std::string::npos);

    // A missing folder comes back as one entry in errors with no texts, the same shape as a folder
    // with one bad file, so a caller handles both alike.
    const LocalizedTextFile::Folder loaded = LocalizedTextFile::LoadFolder(folder / "no_such_folder");
    EXPECT_TRUE(loaded.texts.empty());
    ASSERT_EQ(loaded.errors.size(), 1u);
    EXPECT_NE(loaded.errors[0].message.find("no_such_folder"), std::string::npos);
}

} // namespace
