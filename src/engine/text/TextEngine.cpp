// Paragraphs, line breaking, alignment, shrinking to fit and the layout cache.

#include "engine/text/TextEngine.h"

#include "engine/core/Log.h"
#include "engine/text/Font.h"
#include "engine/text/LineBreaks.h"
#include "engine/text/ShapedParagraph.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Paragraphs end at hard line breaks ("\n", "\r\n" or a lone "\r"); each is reordered apart.
std::vector<std::pair<int, int>> SplitParagraphs(std::u32string_view text) {
    // Each pair is a range [start, end) that leaves the break itself out. In "a\r\nb" the "\r" at
    // 1 closes (0, 1), the "\n" after it is stepped over, and the next paragraph is (3, 4).
    std::vector<std::pair<int, int>> paragraphs;
    int start = 0;
    const int length = static_cast<int>(text.size());
    for (int i = 0; i < length; ++i) {
        const char32_t c = text[static_cast<std::size_t>(i)];
        if (c != U'\n' && c != U'\r') continue;
        paragraphs.emplace_back(start, i);
        if (c == U'\r' && i + 1 < length && text[static_cast<std::size_t>(i) + 1] == U'\n') ++i;
        start = i + 1;
    }
    // Added even when empty, so there is always at least one paragraph: an empty text gives (0, 0)
    // and "a\n" gives (0, 1) and (2, 2). Build needs this, as it counts on at least one line.
    paragraphs.emplace_back(start, length);
    return paragraphs;
}

// Copies the value's bytes as they lie in memory, so T must be trivially copyable and free of
// padding.
template <typename T> void AppendBytes(std::string& key, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

// Every field of TextStyle goes into the key. A field added there that changes the layout must be
// added here too, or texts differing only in it would share one cached layout.
std::string CacheKey(std::string_view text, Vec2 box, const TextStyle& style) {
    std::string key;
    key.reserve(text.size() + 64);
    AppendBytes(key, box.x);
    AppendBytes(key, box.y);
    AppendBytes(key, style.fontSize);
    AppendBytes(key, style.minFontSize);
    AppendBytes(key, style.horizontal);
    AppendBytes(key, style.vertical);
    AppendBytes(key, style.lineSpacing);
    AppendBytes(key, style.wrap);
    AppendBytes(key, style.pixelsPerUnit);
    key += style.language;
    // Everything before the language has a fixed size, so only the language and the text need a
    // separator: without it "a" with "rx" and "ar" with "x" would give the same key.
    key.push_back('\0');
    key += text;
    return key;
}

// The visual order of a line's runs (rule L2 of the bidirectional algorithm): from the highest
// level down to the lowest odd one, every stretch of runs at that level or above is reversed.
std::vector<const ShapedRun*> VisualOrder(std::vector<const ShapedRun*> runs) {
    if (runs.empty()) return runs;
    int highest = 0;
    // Without an odd level this stays far above the highest one, the loop below does not run, and
    // a purely left-to-right line keeps its order.
    int lowestOdd = 1000;
    for (const ShapedRun* run : runs) {
        highest = std::max(highest, run->level);
        if (run->level % 2 == 1) lowestOdd = std::min(lowestOdd, run->level);
    }
    // For runs A to E at levels 0 1 2 1 0, level 2 reverses C alone and level 1 reverses B C D,
    // which gives A D C B E.
    for (int level = highest; level >= lowestOdd; --level) {
        std::size_t i = 0;
        while (i < runs.size()) {
            if (runs[i]->level < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < runs.size() && runs[end]->level >= level)
                ++end;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                         runs.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
    return runs;
}

// Lines are as tall as the Latin face's line, and taller only where the ink of the text reaches
// further (Arabic marks and tails, Thai tone marks). Some faces declare far taller lines than their
// letters need (the Arabic face nearly twice the Latin one), which would shrink their texts for
// nothing; a label's baseline stays where the Latin face puts it whatever the script.
float LineHeight(const std::vector<ShapedParagraph>& paragraphs, const Font* latin, float& ascender) {
    // All heights here are in ems, with descenders below the baseline negative: hence the min
    // below and the subtraction at the end. Without a Latin face the line is 0.8 + 0.2 = 1 em
    // tall.
    ascender = latin ? latin->Ascender() : 0.8f;
    float descender = latin ? latin->Descender() : -0.2f;
    for (const ShapedParagraph& paragraph : paragraphs) {
        ascender = std::max(ascender, paragraph.inkTop);
        descender = std::min(descender, paragraph.inkBottom);
    }
    return ascender - descender;
}

} // namespace

TextEngine::TextEngine(FontTable table) : _fonts(std::move(table)) {
}

// The worker's function holds its own copy of the path, taken from the member because the
// parameter has been moved from by then. This needs _fontTable to stay declared before _engine.
TextEngine::Preload::Preload(std::filesystem::path fontTable)
    : _fontTable(std::move(fontTable)), _engine([table = _fontTable] {
          std::unique_ptr<TextEngine> engine = Load(table);
          // Called only to have the face open before the engine is handed over; the result is not
          // used.
          engine->Fonts().LatinFont();
          return engine;
      }) {
    _preload = this;
}

TextEngine::Preload::~Preload() {
    // FromFile may have taken this preload already, or a later one may have replaced it; a pointer
    // to another preload must be left alone.
    if (_preload == this) _preload = nullptr;
}

std::unique_ptr<TextEngine> TextEngine::FromFile(const std::filesystem::path& fontTable) {
    Preload* preload = _preload;
    if (preload == nullptr || preload->_fontTable != fontTable) return Load(fontTable);
    // Cleared before the result is taken, so a preload is used once, even if its work failed.
    _preload = nullptr;
    std::optional<std::unique_ptr<TextEngine>> engine = preload->_engine.Take();
    // Work that failed was logged by the worker; the fonts are then made here, as without a preload.
    if (!engine || *engine == nullptr) return Load(fontTable);
    return std::move(*engine);
}

// Gives an engine whether or not the table can be read. It runs on the main thread from FromFile
// and on a worker from Preload, so it must stay clear of _preload and _shared.
std::unique_ptr<TextEngine> TextEngine::Load(const std::filesystem::path& fontTable) {
    auto table = FontTable::Load(fontTable);
    if (!table) {
        Log::Error("Fonts", "{0}: drawing every script with the Latin family", table.Error().message);
        return std::make_unique<TextEngine>(FontTable());
    }
    return std::make_unique<TextEngine>(std::move(*table));
}

std::uint64_t TextEngine::Rasterisations() const {
    std::uint64_t total = _droppedRasterisations;
    for (const auto& [key, held] : _atlases)
        total += held.atlas->Rasterisations();
    return total;
}

std::shared_ptr<const TextLayout> TextEngine::Layout(std::string_view text, Vec2 box,
                                                     const TextStyle& style) {
    std::string key = CacheKey(text, box, style);
    if (auto found = _cache.find(key); found != _cache.end()) return found->second;
    // The whole cache goes at once, with no record of which entries are old. Layouts still held by
    // callers live on through their shared pointers.
    if (_cache.size() >= kCacheCapacity) _cache.clear();
    // Build may drop an atlas and so clear _cache. The new entry is therefore added only
    // afterwards, and no iterator or reference into the cache may be held across this call.
    auto layout = std::make_shared<const TextLayout>(Build(DecodeUtf8(text), box, style));
    _cache.emplace(std::move(key), layout);
    return layout;
}

// Shapes the text afresh and reads the glyph indices, without touching the layout cache or the
// atlases. Repeats are kept: a character lacking twice is listed twice.
std::vector<MissingGlyph> TextEngine::MissingGlyphs(std::string_view text, std::string_view languageTag) {
    std::vector<MissingGlyph> missing;
    const std::u32string decoded = DecodeUtf8(text);
    for (const auto& [start, end] : SplitParagraphs(decoded)) {
        const auto paragraph =
            ShapedParagraph::Shape(std::u32string_view(decoded).substr(static_cast<std::size_t>(start),
                                                                       static_cast<std::size_t>(end - start)),
                                   languageTag, _fonts);
        for (const ShapedRun& run : paragraph.runs) {
            const std::string family = run.font ? run.font->Family() : std::string("(no font)");
            if (!run.font) {
                // A run without a face is taken character by character, over its range in the
                // paragraph.
                for (int i = run.start; i < run.end; ++i)
                    missing.push_back({paragraph.text[static_cast<std::size_t>(i)], family});
                continue;
            }
            for (const ShapedGlyph& glyph : run.glyphs) {
                // Index 0 is the font's missing glyph. The cluster leads back to the character the
                // glyph came from.
                if (glyph.index == 0)
                    missing.push_back({paragraph.text[static_cast<std::size_t>(glyph.cluster)], family});
            }
        }
    }
    return missing;
}

// Shapes each paragraph once, lets Fit choose the size and the lines, then places the lines from
// the top down. Shaped widths and heights are in ems, and become box units when multiplied by the
// size.
TextLayout TextEngine::Build(std::u32string_view text, Vec2 box, const TextStyle& style) {
    ++_layouts;
    std::vector<ShapedParagraph> paragraphs;
    std::vector<int> offsets;
    for (const auto& [start, end] : SplitParagraphs(text)) {
        // Lines and clusters count from their paragraph's start; this offset turns them into
        // positions in the whole text.
        offsets.push_back(start);
        paragraphs.push_back(ShapedParagraph::Shape(
            text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)),
            style.language, _fonts));
    }
    float ascender = 0.0f;
    const float lineHeight = LineHeight(paragraphs, _fonts.LatinFont(), ascender);
    const Fitted fitted = Fit(paragraphs, lineHeight, box, style);
    const float size = fitted.size;

    TextLayout layout;
    layout.fontSize = size;
    layout.lineCount = static_cast<int>(fitted.lines.size());
    layout.fits = fitted.fits;
    const float advance = lineHeight * style.lineSpacing * size;
    // Line spacing stretches only the steps between baselines, not the first line. With a line
    // height of 1.2, size 10, spacing 1.5 and three lines, the step is 18 and the height 12 + 2 *
    // 18 = 48. The subtraction is unsigned and needs at least one line.
    const float height = lineHeight * size + advance * static_cast<float>(fitted.lines.size() - 1);
    float top = box.y;
    // As y points up, top is the upper edge of the text. A height of 40 in a box of 100 gives 70
    // here, with 30 free on either side, and 40 for Bottom, so the text ends at 0. A text too tall
    // for the box spills equally at both ends when in the middle.
    if (style.vertical == VerticalAlignment::Middle) top = box.y - 0.5f * (box.y - height);
    if (style.vertical == VerticalAlignment::Bottom) top = height;
    for (std::size_t k = 0; k < fitted.lines.size(); ++k) {
        const Line& line = fitted.lines[k];
        const ShapedParagraph& paragraph = paragraphs[static_cast<std::size_t>(line.paragraph)];
        const float width = line.width * size;
        const float x = LineStart(style.horizontal, paragraph.rightToLeft, width, box.x);
        const float baseline = top - ascender * size - advance * static_cast<float>(k);
        const int offset = offsets[static_cast<std::size_t>(line.paragraph)];
        layout.lines.push_back({offset + line.start, offset + line.end, width});
        PlaceLine(paragraph, line, offset, x, baseline, size, style, static_cast<int>(k), layout);
    }
    // Done once all lines are placed, not glyph by glyph. An atlas dropped along the way had its
    // changes applied as it went.
    for (auto& [key, held] : _atlases)
        held.atlas->ApplyChanges();
    return layout;
}

float TextEngine::LineStart(HorizontalAlignment alignment, bool rightToLeft, float width, float boxWidth) {
    if (alignment == HorizontalAlignment::Center) return 0.5f * (boxWidth - width);
    // Left is the paragraph's start side: the right edge for a right-to-left paragraph.
    const bool atRight = (alignment == HorizontalAlignment::Left) == rightToLeft;
    // Right works the other way round: left-to-right text goes to the right edge and right-to-left
    // text to 0. A line wider than the box starts at a negative x when set at the right: width 120
    // in a box of 100 starts at -20.
    return atRight ? boxWidth - width : 0.0f;
}

// The size must be above 0, as the box width is divided by it to get ems; Fit sees to that. The
// lines are filled in whatever the answer, since a text that overflows is still drawn.
bool TextEngine::FitsAt(const std::vector<ShapedParagraph>& paragraphs, float lineHeight, Vec2 box,
                        const TextStyle& style, float size, std::vector<Line>& lines) const {
    lines = BreakLines(paragraphs, box.x / size, style.wrap);
    // The same height as Build works out, and the two must stay in step. The small allowance here
    // and below keeps rounding from rejecting a text that fits exactly.
    const float height =
        (lineHeight + lineHeight * style.lineSpacing * static_cast<float>(lines.size() - 1)) * size;
    if (height > box.y + 0.001f) return false;
    // Needed with wrapping too: a single cluster can be wider than the box.
    return std::all_of(lines.begin(), lines.end(),
                       [&](const Line& line) { return line.width * size <= box.x + 0.001f; });
}

TextEngine::Fitted TextEngine::Fit(const std::vector<ShapedParagraph>& paragraphs, float lineHeight, Vec2 box,
                                   const TextStyle& style) const {
    // Shaping is in ems, so only line breaking is done again at each size tried.
    Fitted fitted;
    fitted.size = std::max(style.fontSize, 0.01f);
    fitted.fits = FitsAt(paragraphs, lineHeight, box, style, fitted.size, fitted.lines);
    if (fitted.fits || style.minFontSize <= 0.0f || style.minFontSize >= fitted.size) return fitted;

    // Sizes are tried in whole atlas pixels, so shrunk texts share the atlases of a few sizes.
    // Fitting gets no worse as the size falls: the largest size that fits is searched by halving.
    const float pixelsPerUnit = std::max(style.pixelsPerUnit, 0.01f);
    // Both bounds round up to whole pixels: a minimum of 10.5 at one pixel per unit gives 11, a
    // font size of 36.2 gives 37. Taking off 0.001 first keeps a product just over a whole number
    // from going up to the next.
    int low = std::max(1, static_cast<int>(std::ceil(style.minFontSize * pixelsPerUnit - 0.001f)));
    int high = static_cast<int>(std::ceil(fitted.size * pixelsPerUnit - 0.001f)); // does not fit
    std::vector<Line> lowLines;
    if (low >= high ||
        !FitsAt(paragraphs, lineHeight, box, style, static_cast<float>(low) / pixelsPerUnit, lowLines)) {
        // Either no whole pixel size lies between the bounds or the lowest overflows, so the
        // minimum is used as it is. Lines are broken again because those held belong to the full
        // size.
        fitted.size = style.minFontSize;
        FitsAt(paragraphs, lineHeight, box, style, fitted.size, fitted.lines);
        return fitted;
    }
    // Throughout, low fits with its lines in lowLines, and high is taken not to fit. From 10 and
    // 20, with 13 the largest that fits, it tries 15, 12, 13 and 14, and stops at low 13, high 14.
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        std::vector<Line> middleLines;
        if (FitsAt(paragraphs, lineHeight, box, style, static_cast<float>(middle) / pixelsPerUnit,
                   middleLines)) {
            low = middle;
            lowLines = std::move(middleLines);
        } else {
            high = middle;
        }
    }
    fitted.size = static_cast<float>(low) / pixelsPerUnit;
    fitted.lines = std::move(lowLines);
    fitted.fits = true;
    return fitted;
}

// Fills each line with as much as it can hold, then starts the next. The do-while gives an empty
// paragraph one line of no width, so blank lines keep their height.
std::vector<TextEngine::Line> TextEngine::BreakLines(const std::vector<ShapedParagraph>& paragraphs,
                                                     float maxWidth, bool wrap) const {
    std::vector<Line> lines;
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        const ShapedParagraph& paragraph = paragraphs[p];
        const int length = static_cast<int>(paragraph.text.size());
        // Leaves out trailing spaces before adding up the advances, so they do not shift centred
        // or right-aligned lines. A line of spaces alone ends where it starts, with width 0.
        const auto widthOf = [&](int start, int end) {
            while (end > start && IsSpace(paragraph.text[static_cast<std::size_t>(end) - 1]))
                --end;
            float width = 0.0f;
            for (int i = start; i < end; ++i)
                width += paragraph.advances[static_cast<std::size_t>(i)];
            return std::make_pair(end, width);
        };
        int start = 0;
        do {
            int end = length;
            if (wrap) {
                float width = 0.0f;
                int lastBreak = -1;
                int i = start;
                for (; i < length; ++i) {
                    const auto at = static_cast<std::size_t>(i);
                    // A break allowed at the line's own start does not count, as it would cut off
                    // an empty line.
                    if (i > start && paragraph.breakBefore[at]) lastBreak = i;
                    width += paragraph.advances[at];
                    // Spaces at a line's end hang past the edge.
                    if (width > maxWidth && !IsSpace(paragraph.text[at])) break;
                }
                // Stopping short of the end means the character at i overflowed. With advances of
                // 1, a width of 4 and a break allowed before "c", "ab cd" overflows at "d"; the
                // line is cut at 3 and trimmed to "ab".
                if (i < length) {
                    if (lastBreak > start) {
                        end = lastBreak;
                    } else {
                        // A word wider than the box is cut where it overflows, at a cluster's edge,
                        // rather than drawn outside the box.
                        end = std::max(i, start + 1);
                        // The cut moves forward, so a cluster stays whole even if the line then
                        // passes the edge. At least one character is taken, so the loop moves on
                        // even in a box of no width.
                        while (end < length && !paragraph.clusterStart[static_cast<std::size_t>(end)])
                            ++end;
                    }
                }
            }
            const auto [trimmedEnd, width] = widthOf(start, end);
            lines.push_back({static_cast<int>(p), start, trimmedEnd, width});
            // From the untrimmed end, so spaces at a wrap do not open the next line.
            start = end;
        } while (start < length);
    }
    return lines;
}

void TextEngine::PlaceLine(const ShapedParagraph& paragraph, const Line& line, int offset, float x,
                           float baseline, float size, const TextStyle& style, int lineIndex,
                           TextLayout& layout) {
    std::vector<const ShapedRun*> runs;
    for (const ShapedRun& run : paragraph.runs) {
        // A run that only partly overlaps the line is kept whole; its glyphs are picked by cluster
        // below.
        if (run.end > line.start && run.start < line.end && run.font) runs.push_back(&run);
    }
    const float pixelsPerUnit = std::max(style.pixelsPerUnit, 0.01f);
    // Sizes Fit has shrunk to are whole pixels already; others are rounded to the nearest, at
    // least 1.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(size * pixelsPerUnit)));
    float pen = x;
    for (const ShapedRun* run : VisualOrder(std::move(runs))) {
        // This reference holds for the current run only: the next call may drop the atlas behind
        // it.
        GlyphAtlas& atlas = AtlasFor(*run->font, pixelSize);
        for (const ShapedGlyph& glyph : run->glyphs) {
            // Skipped before the pen moves, so glyphs of other lines and trimmed spaces take no
            // room.
            if (glyph.cluster < line.start || glyph.cluster >= line.end) continue;
            const AtlasGlyph& placed = atlas.Glyph(glyph.index);
            if (placed.page >= 0) {
                GlyphQuad quad;
                // Offsets from shaping are in ems and scale with the size; the atlas gives its
                // measures in pixels, which pixelsPerUnit turns back into box units.
                quad.rect = {pen + glyph.xOffset * size + placed.left / pixelsPerUnit,
                             baseline + glyph.yOffset * size + placed.bottom / pixelsPerUnit,
                             placed.width / pixelsPerUnit, placed.height / pixelsPerUnit};
                quad.uv = placed.uv;
                quad.page = atlas.Page(placed.page);
                quad.character = offset + glyph.cluster;
                quad.line = lineIndex;
                layout.quads.push_back(std::move(quad));
            }
            // Outside the test above, so a glyph without a quad still takes its room.
            pen += glyph.advance * size;
        }
    }
}

GlyphAtlas& TextEngine::AtlasFor(const Font& font, int pixelSize) {
    const auto key = std::make_pair(&font, pixelSize);
    auto found = _atlases.find(key);
    if (found == _atlases.end()) {
        // Makes room before adding: the new atlas starts with a last use of 0 and would otherwise
        // be the one picked to go.
        if (_atlases.size() >= kAtlasCapacity) DropLeastRecentAtlas();
        found = _atlases.emplace(key, HeldAtlas{std::make_unique<GlyphAtlas>(font, pixelSize), 0}).first;
    }
    // A running count stands in for time, so no two atlases share a last use.
    found->second.lastUse = ++_atlasUses;
    return *found->second.atlas;
}

// Needs at least one atlas held, which AtlasFor ensures by calling it only at capacity.
void TextEngine::DropLeastRecentAtlas() {
    const auto oldest = std::min_element(_atlases.begin(), _atlases.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    // Its pages may hold glyphs of the layout being built: they go up with it, not with the atlas.
    oldest->second.atlas->ApplyChanges();
    _droppedRasterisations += oldest->second.atlas->Rasterisations();
    _atlases.erase(oldest);
    _cache.clear();
}

void TextEngine::ClearGlyphs() {
    _cache.clear();
    // Changes are applied first because layouts handed out may still show these pages, and the
    // counts are saved before the atlases go.
    for (const auto& [key, held] : _atlases) {
        held.atlas->ApplyChanges();
        _droppedRasterisations += held.atlas->Rasterisations();
    }
    _atlases.clear();
}

} // namespace engine
