// Packing rasterised glyphs into atlas pages.

#include "engine/text/GlyphAtlas.h"

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Font.h"

#include <algorithm>
#include <fmt/format.h>

namespace engine {
namespace {

// Empty texels around each glyph, so bilinear sampling never reads a neighbour's ink.
constexpr int kPadding = 1;

} // namespace

// The font is held by reference and must outlive the atlas. The first page size must be positive,
// since later pages double it.
GlyphAtlas::GlyphAtlas(const Font& font, int pixelSize, int firstPageSize)
    : _font(font), _pixelSize(pixelSize), _firstPageSize(std::min(firstPageSize, kMaxPageSize)) {
}

// The returned reference stays good as more glyphs are added, because unordered_map does not move
// its elements when it rehashes. A glyph that could not be drawn is stored too, with page -1, so
// it is not tried again.
const AtlasGlyph& GlyphAtlas::Glyph(std::uint32_t glyphIndex) {
    if (auto found = _glyphs.find(glyphIndex); found != _glyphs.end()) return found->second;
    return _glyphs.emplace(glyphIndex, Add(glyphIndex)).first->second;
}

AtlasGlyph GlyphAtlas::Add(std::uint32_t glyphIndex) {
    ++_rasterisations;
    AtlasGlyph glyph;
    const auto bitmap = _font.Rasterise(glyphIndex, _pixelSize);
    if (!bitmap) {
        Log::Warning("Fonts", "Glyph {0} of \"{1}\" cannot be rasterised at {2} px", glyphIndex,
                     _font.Family(), _pixelSize);
        return glyph;
    }
    glyph.left = static_cast<float>(bitmap->left);
    // With top 8 and height 10 the bottom is -2: the bitmap reaches two pixels below the baseline.
    glyph.bottom = static_cast<float>(bitmap->top - bitmap->height);
    glyph.width = static_cast<float>(bitmap->width);
    glyph.height = static_cast<float>(bitmap->height);
    if (bitmap->width == 0 || bitmap->height == 0) return glyph;

    int x = 0;
    int y = 0;
    if (!Reserve(bitmap->width, bitmap->height, x, y)) {
        Log::Warning("Fonts", "Glyph {0} of \"{1}\" is larger than an atlas page", glyphIndex,
                     _font.Family());
        return glyph;
    }
    // Reserve places glyphs on the last page only, so x and y refer to this one.
    Texture2D& page = *_pages.back();
    // The bitmap's top row first; the texture's bottom row first.
    for (int row = 0; row < bitmap->height; ++row) {
        // With y 1 and height 3, row 0 lands on texel row 3 and row 2 on texel row 1.
        const int texelY = y + bitmap->height - 1 - row;
        for (int column = 0; column < bitmap->width; ++column) {
            const std::uint8_t alpha =
                bitmap->coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap->width) +
                                 static_cast<std::size_t>(column)];
            page.SetPixel(x + column, texelY, {255, 255, 255, alpha});
        }
    }
    _dirty.back() = true;
    // Pages are square, so one size scales both axes.
    const float size = static_cast<float>(page.Width());
    glyph.page = PageCount() - 1;
    glyph.uv = {static_cast<float>(x) / size, static_cast<float>(y) / size,
                static_cast<float>(bitmap->width) / size, static_cast<float>(bitmap->height) / size};
    return glyph;
}

// Fills shelves from left to right and stacks them upwards. On an empty page a 10 by 12 glyph
// takes 12 by 14 with its padding and gets x 1, y 1; the next one starts at column 12, and the
// next shelf at row 14 if nothing taller joins the first.
bool GlyphAtlas::Reserve(int width, int height, int& x, int& y) {
    const int paddedWidth = width + 2 * kPadding;
    const int paddedHeight = height + 2 * kPadding;
    // Without this check the loop below would add pages forever, as they stop growing at
    // kMaxPageSize.
    if (paddedWidth > kMaxPageSize || paddedHeight > kMaxPageSize) return false;
    if (_pages.empty()) AddPage();
    while (true) {
        const int size = _pages.back()->Width();
        if (_shelfX + paddedWidth > size) {
            _shelfBottom += _shelfHeight;
            _shelfHeight = 0;
            _shelfX = 0;
        }
        // The width is tested again because a new shelf does not help a glyph wider than the page.
        // A padded width of 602 on a 256 page adds a 512 page, then a 1024 one, where it fits.
        if (paddedWidth <= size && _shelfBottom + paddedHeight <= size) break;
        AddPage();
    }
    x = _shelfX + kPadding;
    y = _shelfBottom + kPadding;
    _shelfX += paddedWidth;
    _shelfHeight = std::max(_shelfHeight, paddedHeight);
    return true;
}

void GlyphAtlas::AddPage() {
    const int size = _pages.empty() ? _firstPageSize : std::min(kMaxPageSize, 2 * _pages.back()->Width());
    auto page = std::make_shared<Texture2D>(
        size, size, fmt::format("glyphs {} {}px page {}", _font.Family(), _pixelSize, _pages.size()));
    // Glyph ink is white: a page starts as transparent white so bilinear edges do not darken.
    for (Color32& texel : page->RawPixels())
        texel = {255, 255, 255, 0};
    _pages.push_back(std::move(page));
    // Kept in step with _pages, one flag per page; a new page starts dirty so that its white fill
    // is uploaded too.
    _dirty.push_back(true);
    _shelfBottom = 0;
    _shelfHeight = 0;
    _shelfX = 0;
}

// Call this after asking for glyphs and before drawing them, since Add only writes texels and sets
// the flag.
void GlyphAtlas::ApplyChanges() {
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        if (!_dirty[i]) continue;
        _pages[i]->Apply();
        _dirty[i] = false;
    }
}

} // namespace engine
