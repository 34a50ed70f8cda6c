// The glyph atlas: each glyph rasterised once, packed without overlap, and a full page followed by
// a larger one rather than grown under the layouts that point into it.

#include "engine/text/GlyphAtlas.h"

#include "SharedTextEngine.h"
#include "engine/render/Texture2D.h"
#include "engine/text/TextEngine.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct TexelRect {
    int page, x, y, width, height;
};

TEST(GlyphAtlasTest, AFullPageIsFollowedByALargerOneAndNoGlyphsOverlap) {
    engine::Font* font = decant::test::SharedTextEngine().Fonts().FontFor("Hani", "ja");
    ASSERT_NE(font, nullptr);
    engine::GlyphAtlas atlas(*font, 40, 64); // a first page of 64 texels holds a single row of glyphs
    const std::u32string text =
        engine::DecodeUtf8("色をびんに分けてください。すべてのびんが一色になれば勝ちです");

    std::vector<std::uint32_t> glyphs;
    for (char32_t c : text) {
        const std::uint32_t glyph = font->GlyphIndex(c);
        if (std::find(glyphs.begin(), glyphs.end(), glyph) == glyphs.end()) glyphs.push_back(glyph);
    }
    std::vector<TexelRect> placed;
    for (std::uint32_t glyph : glyphs) {
        const engine::AtlasGlyph& entry = atlas.Glyph(glyph);
        ASSERT_GE(entry.page, 0);
        const engine::Texture2D& page = *atlas.Page(entry.page);
        const float size = static_cast<float>(page.Width());
        EXPECT_GE(entry.uv.x, 0.0f);
        EXPECT_GE(entry.uv.y, 0.0f);
        EXPECT_LE(entry.uv.x + entry.uv.width, 1.0f);
        EXPECT_LE(entry.uv.y + entry.uv.height, 1.0f);
        const TexelRect rect{entry.page, static_cast<int>(entry.uv.x * size + 0.5f),
                             static_cast<int>(entry.uv.y * size + 0.5f), static_cast<int>(entry.width),
                             static_cast<int>(entry.height)};
        // The glyph's texels carry its ink.
        int inked = 0;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            for (int x = rect.x; x < rect.x + rect.width; ++x)
                inked += page.GetPixel(x, y).a > 0 ? 1 : 0;
        }
        EXPECT_GT(inked, rect.width * rect.height / 10) << "glyph " << glyph;
        for (const TexelRect& other : placed) {
            if (other.page != rect.page) continue;
            const bool apart = rect.x >= other.x + other.width || other.x >= rect.x + rect.width ||
                               rect.y >= other.y + other.height || other.y >= rect.y + rect.height;
            EXPECT_TRUE(apart) << "glyph " << glyph << " overlaps another";
        }
        placed.push_back(rect);
    }
    ASSERT_GE(atlas.PageCount(), 3);
    EXPECT_EQ(atlas.Page(0)->Width(), 64);
    EXPECT_EQ(atlas.Page(1)->Width(), 128);
    EXPECT_EQ(atlas.Page(2)->Width(), 256);
    EXPECT_EQ(atlas.Rasterisations(), glyphs.size());

    // Asked for again, nothing is rasterised and nothing moves.
    const engine::AtlasGlyph first = atlas.Glyph(glyphs.front());
    atlas.Glyph(glyphs.front());
    EXPECT_EQ(atlas.Rasterisations(), glyphs.size());
    EXPECT_EQ(atlas.Glyph(glyphs.front()).uv, first.uv);
}

TEST(GlyphAtlasTest, AtlasesOfSizesNoLongerUsedGoButLayoutsHandedOutKeepTheirPages) {
    // A window dragged through many sizes lays its texts out at each of them.
    auto text = engine::TextEngine::FromFile(DECANT_SOURCE_DIR "/assets/fonts.json");
    engine::TextStyle style;
    style.language = "en";
    std::vector<std::shared_ptr<const engine::TextLayout>> layouts;
    std::uint64_t rasterised = 0;
    const int sizes = static_cast<int>(engine::TextEngine::kAtlasCapacity) + 20;
    for (int size = 10; size < 10 + sizes; ++size) {
        style.fontSize = static_cast<float>(size);
        layouts.push_back(text->Layout("Level 12", {2000, 200}, style));
        EXPECT_LE(static_cast<std::size_t>(text->AtlasCount()), engine::TextEngine::kAtlasCapacity);
        EXPECT_GT(text->Rasterisations(), rasterised) << "the count of rasterisations only grows";
        rasterised = text->Rasterisations();
    }
    for (const auto& layout : layouts) {
        ASSERT_EQ(layout->quads.size(), 7u);
        for (const engine::GlyphQuad& quad : layout->quads) {
            ASSERT_NE(quad.page, nullptr);
            EXPECT_GT(quad.page->PixelVersion(), 1u) << "a page of a dropped atlas went without its glyphs";
        }
    }
    // The sizes in use lay out again from the cache or the atlases they still have.
    const auto again = text->Layout("Level 12", {2000, 200}, style);
    EXPECT_EQ(again, layouts.back());
}

} // namespace
