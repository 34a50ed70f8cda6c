#pragma once
// Lays texts out in boxes: splits them into paragraphs, shapes each, wraps, aligns and shrinks to
// fit, and finds every glyph in an atlas of its font and pixel size. A text laid out before with
// the same string, box and style is answered from the cache, with no shaping, layout or
// rasterisation at all. Main thread only.

#include "engine/core/Math.h"
#include "engine/core/WorkerTask.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

struct ShapedParagraph;

struct MissingGlyph {
    char32_t character = 0;
    std::string family; // the face that lacks it
};

class TextEngine {
public:
    // More distinct texts than this and the cache starts again: a game shows a few hundred.
    static constexpr std::size_t kCacheCapacity = 2048;
    // More atlases than this and the one used least recently goes (with the cache, whose layouts may
    // point into it): a window dragged to a new size every frame rasterises at a new size every frame,
    // and would otherwise keep every size it passed through. Layouts handed out keep their pages.
    static constexpr std::size_t kAtlasCapacity = 48;

    // Making the fonts ready takes tens of milliseconds: fontconfig reads its configuration and its
    // cache of every installed font, and the first face is opened. A host that will make an engine from
    // a font table starts that on a worker early, with a Preload; while the Preload lives, the first
    // FromFile of the same table takes the engine it made (waiting for it if it is not done yet), its
    // Latin face already open. Later calls, and calls for another table, make their own. One Preload
    // at a time; made and destroyed on the main thread.
    class Preload {
    public:
        explicit Preload(std::filesystem::path fontTable);
        ~Preload();
        Preload(const Preload&) = delete;
        Preload& operator=(const Preload&) = delete;

    private:
        friend class TextEngine;
        std::filesystem::path _fontTable;
        WorkerResult<std::unique_ptr<TextEngine>> _engine;
    };

    explicit TextEngine(FontTable table);
    // Reads the font table; a table that cannot be read is logged, and the Latin family alone is used.
    static std::unique_ptr<TextEngine> FromFile(const std::filesystem::path& fontTable);

    // The engine interface texts use when they are given none: installed by the game at start
    // (and by tests), nullptr until then. Not owned.
    static TextEngine* Shared() { return _shared; }
    static void SetShared(TextEngine* engine) { _shared = engine; }

    std::shared_ptr<const TextLayout> Layout(std::string_view text, Vec2 box, const TextStyle& style);

    // Every character of `text` that shapes to the missing glyph in the face chosen for it.
    std::vector<MissingGlyph> MissingGlyphs(std::string_view text, std::string_view languageTag);

    FontLibrary& Fonts() { return _fonts; }
    // Counters for tests and benchmarks: glyphs rasterised, and texts laid out (cache misses).
    std::uint64_t Rasterisations() const;
    std::uint64_t Layouts() const { return _layouts; }
    void ClearCache() { _cache.clear(); }
    // Drops the atlases too (and so every layout, which points into them): after a change of
    // language most glyphs held are of no more use. Layouts already handed out keep their pages.
    void ClearGlyphs();
    int AtlasCount() const { return static_cast<int>(_atlases.size()); }

private:
    struct Line {
        int paragraph = 0;
        int start = 0;      // characters of the paragraph
        int end = 0;        // trailing spaces left out
        float width = 0.0f; // ems
    };

    struct Fitted {
        float size = 0.0f;
        std::vector<Line> lines;
        bool fits = false;
    };

    TextLayout Build(std::u32string_view text, Vec2 box, const TextStyle& style);
    // The size the text is drawn at, shrunk to fit when the style allows, and its lines at that size.
    Fitted Fit(const std::vector<ShapedParagraph>& paragraphs, float lineHeight, Vec2 box,
               const TextStyle& style) const;
    bool FitsAt(const std::vector<ShapedParagraph>& paragraphs, float lineHeight, Vec2 box,
                const TextStyle& style, float size, std::vector<Line>& lines) const;
    // Where a line of `width` starts in a box of `boxWidth`.
    static float LineStart(HorizontalAlignment alignment, bool rightToLeft, float width, float boxWidth);
    std::vector<Line> BreakLines(const std::vector<ShapedParagraph>& paragraphs, float maxWidth,
                                 bool wrap) const;
    void PlaceLine(const ShapedParagraph& paragraph, const Line& line, int offset, float x, float baseline,
                   float size, const TextStyle& style, int lineIndex, TextLayout& layout);
    GlyphAtlas& AtlasFor(const Font& font, int pixelSize);

    static std::unique_ptr<TextEngine> Load(const std::filesystem::path& fontTable);

    static inline TextEngine* _shared = nullptr;
    static inline Preload* _preload = nullptr; // the one waiting to be taken

    FontLibrary _fonts;
    struct HeldAtlas {
        std::unique_ptr<GlyphAtlas> atlas;
        std::uint64_t lastUse = 0;
    };
    void DropLeastRecentAtlas();

    std::map<std::pair<const Font*, int>, HeldAtlas> _atlases;
    std::uint64_t _atlasUses = 0;
    std::uint64_t _droppedRasterisations = 0; // by atlases no longer held, so the count only grows
    std::unordered_map<std::string, std::shared_ptr<const TextLayout>> _cache;
    std::uint64_t _layouts = 0;
};

} // namespace engine
