// Fonts made ready on a worker while the host starts: the engine a Preload made is the one FromFile
// gives for that table, it lays texts out exactly as an engine made on the spot, and a table that
// cannot be read is reported once, whichever thread read it.

#include "engine/core/Log.h"
#include "engine/text/TextEngine.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace {

using engine::TextEngine;

const std::filesystem::path kFontTable = DECANT_SOURCE_DIR "/assets/fonts.json";

// What a layout shows: each glyph's place and character, line by line.
std::vector<std::tuple<float, float, float, float, int, int>> Placed(const engine::TextLayout& layout) {
    std::vector<std::tuple<float, float, float, float, int, int>> placed;
    for (const engine::GlyphQuad& quad : layout.quads)
        placed.emplace_back(quad.rect.x, quad.rect.y, quad.rect.width, quad.rect.height, quad.character,
                            quad.line);
    return placed;
}

TEST(TextEnginePreloadTest, ThePreloadedEngineLaysOutAsOneMadeOnTheSpot) {
    const std::unique_ptr<TextEngine> onTheSpot = TextEngine::FromFile(kFontTable);
    std::unique_ptr<TextEngine> preloaded;
    std::unique_ptr<TextEngine> afterwards;
    {
        const TextEngine::Preload preload(kFontTable);
        preloaded = TextEngine::FromFile(kFontTable);
        afterwards = TextEngine::FromFile(kFontTable);
    }
    ASSERT_NE(preloaded, nullptr);
    ASSERT_NE(afterwards, nullptr);
    EXPECT_NE(preloaded.get(), afterwards.get());
    struct Case {
        const char* text;
        const char* language;
    };
    const std::vector<Case> cases = {{"Level 12", "en"}, {"Niveau suivant, s'il vous plaît", "fr"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::TextStyle style;
        style.language = c.language;
        const auto expected = onTheSpot->Layout(c.text, {300.0f, 200.0f}, style);
        const auto got = preloaded->Layout(c.text, {300.0f, 200.0f}, style);
        EXPECT_FALSE(got->quads.empty());
        EXPECT_EQ(Placed(*got), Placed(*expected));
        EXPECT_EQ(got->fontSize, expected->fontSize);
    }
}

TEST(TextEnginePreloadTest, AnUnreadableTableIsReportedOnceWhoeverReadIt) {
    const decant::test::TempDir dir;
    const std::filesystem::path missing = dir / "missing.json";
    const std::filesystem::path otherMissing = dir / "also-missing.json";
    struct Case {
        const char* name;
        std::optional<std::filesystem::path> preloaded;
        std::filesystem::path asked;
        std::size_t errors; // lines that say the table could not be read
    };
    const std::vector<Case> cases = {
        {"no preload", std::nullopt, missing, 1},
        {"preloaded and taken", missing, missing, 1},
        // Another table's preload is not taken: the worker and FromFile each read their own.
        {"another table preloaded", otherMissing, missing, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::CapturingLogSink log;
        std::unique_ptr<TextEngine> engine;
        {
            std::optional<TextEngine::Preload> preload;
            if (c.preloaded) preload.emplace(*c.preloaded);
            engine = TextEngine::FromFile(c.asked);
        }
        ASSERT_NE(engine, nullptr);
        std::size_t errors = 0;
        for (const engine::LogLine& line : log.Lines())
            errors += line.level == engine::LogLevel::Error &&
                      line.message.find("Latin family") != std::string::npos;
        EXPECT_EQ(errors, c.errors);
        // Latin text is still drawn, in the Latin family.
        EXPECT_FALSE(engine->Layout("Undo", {300.0f, 100.0f}, engine::TextStyle{})->quads.empty());
    }
}

TEST(TextEnginePreloadTest, APreloadGoneBeforeFromFileLeavesFromFileToMakeItsOwn) {
    { const TextEngine::Preload preload(kFontTable); }
    const std::unique_ptr<TextEngine> engine = TextEngine::FromFile(kFontTable);
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(engine->Layout("Restart", {300.0f, 100.0f}, engine::TextStyle{})->quads.empty());
}

} // namespace
