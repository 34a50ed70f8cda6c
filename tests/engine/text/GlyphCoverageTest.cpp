// Every text of the game, in every language it is written in, draws without a missing glyph in the
// face the font table chooses for its script and language.

#include "SharedTextEngine.h"
#include "engine/platform/FileIO.h"
#include "engine/platform/Json.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::test::SharedTextEngine;

// Sweeps the game's text files for characters that the chosen faces cannot draw. TextFiles looks
// at one folder without its subfolders and sorts what it finds, because the directory order is
// unspecified and failures should come in the same order each run. Listing a folder that does not
// exist would throw, so the sweep checks for it first. Each entry's language name is then turned
// into a tag, and text and tag go to MissingGlyphs. The last test gives MissingGlyphs characters
// it must report, since a sweep that finds nothing proves little by itself.
std::vector<std::filesystem::path> TextFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(GlyphCoverageTest, EveryTextInEveryLanguageHasAllItsGlyphs) {
    const std::filesystem::path folder = DECANT_SOURCE_DIR "/assets/texts";
    // A folder that is not there skips the test, but one that is there without any text files
    // fails it.
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no " << folder << " yet: nothing to check";
    engine::TextEngine& text = SharedTextEngine();
    const auto files = TextFiles(folder);
    ASSERT_FALSE(files.empty()) << folder << " holds no text files";

    int checked = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const auto content = engine::ReadFile(file);
        ASSERT_TRUE(content.has_value());
        const auto root = engine::json::Parse(*content, file.string());
        ASSERT_TRUE(root.has_value());
        const auto entries = root->Member("data").AsArray();
        ASSERT_TRUE(entries.has_value()) << "no \"data\" array";
        for (const engine::json::Value& entry : *entries) {
            const std::string language = entry.Member("language").StringOr("");
            const std::string string = entry.Member("text").StringOr("");
            const std::string tag = text.Fonts().Table().LanguageTag(language);
            // Not fatal, so an unknown language still has its text checked and the remaining
            // entries are still reached.
            EXPECT_FALSE(tag.empty()) << "the font table has no tag for the language \"" << language << "\"";
            for (const engine::MissingGlyph& missing : text.MissingGlyphs(string, tag)) {
                ADD_FAILURE() << language << ": U+"
                              << fmt::format("{:04X}", static_cast<unsigned>(missing.character))
                              << " is missing from \"" << missing.family << "\" in \"" << string << "\"";
            }
            ++checked;
        }
    }
    // Files whose "data" arrays are all empty would otherwise pass with nothing looked at.
    EXPECT_GT(checked, 0);
}

} // namespace

namespace {

TEST(GlyphCoverageTest, ACharacterItsFaceLacksIsReported) {
    // Cherokee is in no face the table names, and U+E000 is a private-use point no font here fills.
    const auto missing = SharedTextEngine().MissingGlyphs("OK \xE1\x8E\xA3 \xEE\x80\x80", "en");
    // Fatal because the next lines index the result. Exactly two also means that the letters and
    // the spaces between are not reported.
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].character, U'\u13A3');
    EXPECT_EQ(missing[1].character, U'\uE000');
    // One language tag for six scripts: the face is chosen for each script within the string, so
    // Japanese as the language does not stop Hebrew or Thai from being found.
    EXPECT_TRUE(SharedTextEngine().MissingGlyphs("OK 日本語 שלום مرحبا ภาษาไทย 한국어", "ja").empty());
}

} // namespace
