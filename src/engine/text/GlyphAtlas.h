#pragma once
// The glyphs of one font at one pixel size, rasterised once each on first use and packed in rows
// into atlas pages (white texels whose alpha is the glyph's coverage, so a tint colours them).
// A full page is never grown, which would move the glyphs layouts already point at: a new page is
// added instead, each twice the size of the last up to kMaxPageSize, so the many small atlases of
// an interface (a few sizes of a few faces) stay small and a CJK one still holds a screenful.

#include "engine/render/Rect.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;
class Texture2D;

struct AtlasGlyph {
    int page = -1; // -1: nothing to draw (a space, or a glyph FreeType could not render)
    Rect uv;       // in the page, 0 to 1, bottom-left origin
    // The bitmap against the pen, in pixels: left edge right of it, bottom edge above the baseline.
    float left = 0.0f;
    float bottom = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class GlyphAtlas {
public:
    static constexpr int kFirstPageSize = 256;
    static constexpr int kMaxPageSize = 2048;

    GlyphAtlas(const Font& font, int pixelSize, int firstPageSize = kFirstPageSize);

    // Rasterises the glyph the first time it is asked for.
    const AtlasGlyph& Glyph(std::uint32_t glyphIndex);
    const std::shared_ptr<Texture2D>& Page(int page) const { return _pages[static_cast<std::size_t>(page)]; }
    int PageCount() const { return static_cast<int>(_pages.size()); }
    int PixelSize() const { return _pixelSize; }

    // Glyphs rasterised so far.
    std::uint64_t Rasterisations() const { return _rasterisations; }
    // Marks the pages written since the last call for upload.
    void ApplyChanges();

private:
    AtlasGlyph Add(std::uint32_t glyphIndex);
    bool Reserve(int width, int height, int& x, int& y);
    void AddPage();

    const Font& _font;
    int _pixelSize;
    int _firstPageSize;
    std::vector<std::shared_ptr<Texture2D>> _pages;
    std::vector<bool> _dirty;
    std::unordered_map<std::uint32_t, AtlasGlyph> _glyphs;
    // The shelf being filled on the last page: its bottom row, height and next free column.
    int _shelfBottom = 0;
    int _shelfHeight = 0;
    int _shelfX = 0;
    std::uint64_t _rasterisations = 0;
};

} // namespace engine
