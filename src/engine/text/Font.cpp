// A face opened through FreeType and HarfBuzz.

#include "engine/text/Font.h"

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

namespace engine {

// The font owns its handles from the start, so an early return releases through ~Font() whatever
// was opened by then. The library must outlive the font, whose face belongs to it.
Result<std::unique_ptr<Font>> Font::Open(FT_LibraryRec_* library, const std::filesystem::path& path,
                                         int faceIndex, std::string family) {
    std::unique_ptr<Font> font(new Font);
    font->_family = std::move(family);
    font->_path = path;
    font->_faceIndex = faceIndex;
    if (FT_New_Face(library, path.c_str(), faceIndex, &font->_face) != 0) {
        // Keeps the destructor from releasing a face that was never opened.
        font->_face = nullptr;
        return Error{fmt::format("FreeType cannot open face {} of {}", faceIndex, path.string())};
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) return Error{fmt::format("HarfBuzz cannot read {}", path.string())};
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(faceIndex));
    // Only the local reference is dropped: the face keeps the blob, and the font below keeps the
    // face. Destroying the shaper later lets go of all three.
    hb_blob_destroy(blob);
    font->_shaper = hb_font_create(face);
    font->_unitsPerEm = static_cast<int>(hb_face_get_upem(face));
    hb_face_destroy(face);
    if (font->_unitsPerEm <= 0) return Error{fmt::format("{} has no units per em", path.string())};
    // At this scale one HarfBuzz unit is one font unit: with 2048 units per em, an advance of 1024
    // is half an em.
    hb_font_set_scale(font->_shaper, font->_unitsPerEm, font->_unitsPerEm);

    const float upem = static_cast<float>(font->_unitsPerEm);
    hb_font_extents_t extents{};
    // A face without horizontal extents keeps the defaults of 0.8 and -0.2.
    if (hb_font_get_h_extents(font->_shaper, &extents)) {
        font->_ascender = static_cast<float>(extents.ascender) / upem;
        font->_descender = static_cast<float>(extents.descender) / upem;
    }
    return font;
}

Font::~Font() {
    if (_shaper) hb_font_destroy(_shaper);
    if (_face) FT_Done_Face(_face);
}

std::uint32_t Font::GlyphIndex(char32_t character) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(_shaper, character, &glyph)) return 0;
    return glyph;
}

std::optional<std::pair<float, float>> Font::InkExtents(std::uint32_t glyphIndex) const {
    // The stored value may itself be empty, so a glyph without ink is not measured again either.
    if (auto found = _inkExtents.find(glyphIndex); found != _inkExtents.end()) return found->second;
    std::optional<std::pair<float, float>> ink;
    hb_glyph_extents_t extents{};
    if (hb_font_get_glyph_extents(_shaper, glyphIndex, &extents) && extents.width != 0 &&
        extents.height != 0) {
        const float perUnit = 1.0f / static_cast<float>(_unitsPerEm);
        // HarfBuzz measures height downwards as a negative number. With 2000 units per em, a
        // bearing of 1400 and a height of -1800 give 0.7 and -0.2.
        ink = std::make_pair(static_cast<float>(extents.y_bearing) * perUnit,
                             static_cast<float>(extents.y_bearing + extents.height) * perUnit);
    }
    // This changes the cache inside a const method without a lock, so threads sharing a font must
    // take turns.
    _inkExtents.emplace(glyphIndex, ink);
    return ink;
}

std::optional<GlyphBitmap> Font::Rasterise(std::uint32_t glyphIndex, int pixelSize) const {
    // The size stays set on the shared face, so each call sets its own; a width of 0 means the
    // same as the height.
    if (FT_Set_Pixel_Sizes(_face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return std::nullopt;
    // Light hinting keeps the outlines' widths, so glyphs match the unhinted advances they are
    // placed by.
    if (FT_Load_Glyph(_face, glyphIndex, FT_LOAD_TARGET_LIGHT) != 0) return std::nullopt;
    if (FT_Render_Glyph(_face->glyph, FT_RENDER_MODE_NORMAL) != 0) return std::nullopt;
    const FT_Bitmap& bitmap = _face->glyph->bitmap;
    GlyphBitmap out;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = _face->glyph->bitmap_left;
    out.top = _face->glyph->bitmap_top;
    // A blank glyph gives an empty bitmap, not a missing one. The pixels are copied because
    // FreeType reuses the glyph slot at the next load.
    out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int row = 0; row < out.height; ++row) {
        // Rows in the source are pitch bytes apart, which may be more than the width. At width 5
        // and pitch 8, row 2 is read from byte 16 and written at 10.
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + out.width,
                  out.coverage.begin() + static_cast<std::ptrdiff_t>(row) * out.width);
    }
    return out;
}

} // namespace engine
