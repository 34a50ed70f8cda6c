// Font lookup through fontconfig.

#include "engine/text/FontLibrary.h"

#include "engine/core/Log.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine {
namespace {

// Turns a family name and a language tag into an opened face through two caches:
// _byFamilyAndLanguage remembers the answer to a request, and _fonts owns one face per file path
// and index, so requests that lead to the same file share it. On a miss, Find asks fontconfig for
// a file and Open loads it with FreeType; if either gives nothing, the Latin family is tried
// instead. The pointers handed out belong to _fonts and end with the library.
constexpr const char* kLogTag = "Fonts";

// fontconfig compares family names without case and spaces; so do we, to tell a real match from
// the nearest font it offers in place of a missing family.
std::string Folded(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == ' ') continue;
        // Only ASCII letters are lowered and other bytes pass unchanged, so "Noto Sans" becomes
        // "notosans".
        out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return out;
}

bool MatchHasFamily(FcPattern* match, const std::string& family) {
    FcChar8* name = nullptr;
    // A font can carry several family names, such as localised ones; the loop ends when the index
    // runs past the last.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (Folded(reinterpret_cast<const char*>(name)) == Folded(family)) return true;
    }
    return false;
}

} // namespace

FontLibrary::FontLibrary(FontTable table) : _table(std::move(table)) {
    // A configuration of our own rather than fontconfig's process-wide one, so it goes with us.
    _fontconfig = FcInitLoadConfigAndFonts();
    if (!_fontconfig)
        Log::Error(kLogTag, "fontconfig cannot load its configuration: only the Latin family is used");
    if (FT_Init_FreeType(&_freetype) != 0) {
        // Open and the destructor test for null before they use the library.
        _freetype = nullptr;
        Log::Error(kLogTag, "FreeType cannot start: no text will be drawn");
    }
}

FontLibrary::~FontLibrary() {
    // These pointers are borrowed from _fonts, so they go before the faces they point to.
    _byFamilyAndLanguage.clear();
    _fonts.clear(); // faces before the library that made them
    if (_freetype) FT_Done_FreeType(_freetype);
    if (_fontconfig) FcConfigDestroy(_fontconfig);
}

Font* FontLibrary::FontFor(std::string_view script, std::string_view languageTag) {
    return FontForFamily(_table.FamilyFor(script, languageTag), languageTag);
}

Font* FontLibrary::LatinFont() {
    return FontForFamily(_table.LatinFamily(), "");
}

Font* FontLibrary::FontForFamily(const std::string& family, std::string_view languageTag) {
    // The newline keeps the two parts apart: "Noto Sans" with "ja" gives "Noto Sans\nja".
    const std::string key = family + '\n' + std::string(languageTag);
    if (auto found = _byFamilyAndLanguage.find(key); found != _byFamilyAndLanguage.end())
        return found->second;

    Font* font = nullptr;
    if (auto file = Find(family, languageTag)) {
        font = Open(*file);
    }
    // Testing for the Latin family ends the recursion: LatinFont comes back here with that family
    // and, if it fails too, the result stays null.
    if (!font && family != _table.LatinFamily()) {
        ReportMissing(family);
        font = LatinFont();
    }
    _byFamilyAndLanguage[key] = font;
    return font;
}

std::optional<FontLibrary::FoundFile> FontLibrary::Find(const std::string& family,
                                                        std::string_view languageTag) const {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!languageTag.empty()) {
        const std::string lang(languageTag);
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(_fontconfig, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(_fontconfig, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;

    std::optional<FoundFile> found;
    FcChar8* path = nullptr;
    int index = 0;
    const bool isFamily = MatchHasFamily(match, family);
    // The Latin family is the last resort: when even it is missing, the nearest font fontconfig
    // offers is better than none.
    const bool acceptNearest = family == _table.LatinFamily();
    if ((isFamily || acceptNearest) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        // The index picks a face inside a collection file; it stays 0 when the match gives none.
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // path points into match, so it is copied here, before the pattern is destroyed.
        found = FoundFile{reinterpret_cast<const char*>(path), index, family};
        if (!isFamily) {
            Log::Warning(kLogTag, "The Latin family \"{0}\" is missing: using {1}", family, found->path);
        }
    }
    FcPatternDestroy(match);
    return found;
}

Font* FontLibrary::Open(const FoundFile& file) {
    // The family is not part of the key: if two names lead to the same file and index, the face
    // keeps the family it was first opened with.
    const auto key = std::make_pair(file.path, file.index);
    if (auto found = _fonts.find(key); found != _fonts.end()) return found->second.get();
    if (!_freetype) return nullptr;
    auto font = Font::Open(_freetype, file.path, file.index, file.family);
    if (!font) {
        ReportMissing(file.family + " (" + font.Error().message + ")");
        return nullptr;
    }
    // Taken before the move empties the unique_ptr; the font itself stays where it is, so the
    // pointer holds for as long as _fonts keeps it.
    Font* opened = font->get();
    _fonts[key] = std::move(*font);
    return opened;
}

void FontLibrary::ReportMissing(const std::string& what) {
    if (!_reported.insert(what).second) return;
    Log::Warning(kLogTag, "Font \"{0}\" is missing: drawing with \"{1}\"", what, _table.LatinFamily());
}

} // namespace engine
