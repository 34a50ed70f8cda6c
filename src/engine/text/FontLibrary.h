#pragma once
// The fonts of the text stack: finds the family the font table names for a script and language
// through fontconfig, opens each face once and keeps it for the library's life. A family that
// cannot be found is logged once and replaced by the Latin family; a missing font never stops the
// game, it only draws in the wrong face.

#include "engine/text/Font.h"
#include "engine/text/FontTable.h"

#include <fontconfig/fontconfig.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class FontLibrary {
public:
    explicit FontLibrary(FontTable table);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The face for a script (ISO 15924 code) in a language. nullptr only when not even the Latin
    // family, nor any font fontconfig offers in its place, can be opened.
    Font* FontFor(std::string_view script, std::string_view languageTag);
    Font* LatinFont();

    const FontTable& Table() const { return _table; }

private:
    struct FoundFile {
        std::string path;
        int index = 0;
        std::string family;
    };

    Font* FontForFamily(const std::string& family, std::string_view languageTag);
    std::optional<FoundFile> Find(const std::string& family, std::string_view languageTag) const;
    Font* Open(const FoundFile& file);
    void ReportMissing(const std::string& what);

    FontTable _table;
    FT_LibraryRec_* _freetype = nullptr;
    FcConfig* _fontconfig = nullptr;
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> _fonts;
    std::map<std::string, Font*, std::less<>> _byFamilyAndLanguage;
    std::set<std::string> _reported;
};

} // namespace engine
