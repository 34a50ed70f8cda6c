#pragma once
// One font face opened twice over: by HarfBuzz to shape runs, by FreeType to rasterise glyphs by
// glyph index. Shaping works in font units, so a shaped run serves every size; only rasterising
// depends on the pixel size.

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace engine {

// A glyph's coverage, one byte a pixel, top row first, with where it sits against the pen:
// `left` pixels right of it and `top` pixels above the baseline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> coverage;
};

class Font {
public:
    static Result<std::unique_ptr<Font>> Open(FT_LibraryRec_* library, const std::filesystem::path& path,
                                              int faceIndex, std::string family);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Family() const { return _family; }
    const std::filesystem::path& Path() const { return _path; }
    int FaceIndex() const { return _faceIndex; }

    // 0 when the face has no glyph for the character.
    std::uint32_t GlyphIndex(char32_t character) const;
    bool HasGlyph(char32_t character) const { return GlyphIndex(character) != 0; }

    // Scaled to font units: positions HarfBuzz gives back divide by UnitsPerEm() into ems.
    hb_font_t* Shaper() const { return _shaper; }
    int UnitsPerEm() const { return _unitsPerEm; }
    // Above the baseline (positive) and below it (negative), in ems.
    float Ascender() const { return _ascender; }
    float Descender() const { return _descender; }

    // How far a glyph's outline reaches above the baseline and below it, in ems; nothing for a glyph
    // without ink. Kept once asked: reading a CFF outline (the CJK faces) is slow.
    std::optional<std::pair<float, float>> InkExtents(std::uint32_t glyphIndex) const;

    // Nothing when FreeType cannot load or render the glyph.
    std::optional<GlyphBitmap> Rasterise(std::uint32_t glyphIndex, int pixelSize) const;

private:
    Font() = default;

    std::string _family;
    std::filesystem::path _path;
    int _faceIndex = 0;
    FT_FaceRec_* _face = nullptr;
    hb_font_t* _shaper = nullptr;
    int _unitsPerEm = 1000;
    float _ascender = 0.8f;
    float _descender = -0.2f;
    mutable std::unordered_map<std::uint32_t, std::optional<std::pair<float, float>>> _inkExtents;
};

} // namespace engine
