#pragma once
// Which font family draws which script, read from the authored font table (assets/fonts.json).
// Scripts are keyed by their ISO 15924 code ("Latn", "Arab", "Hani"); a script may choose its face
// by the text's language (the Han characters of Japanese and of Chinese are drawn differently).
// Languages are keyed by the game's language names and give the tag the text stack uses ("ja").

#include "engine/core/Result.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class FontTable {
public:
    struct ScriptFaces {
        std::string family;
        std::map<std::string, std::string, std::less<>> byLanguage;
    };

    static Result<FontTable> Parse(std::string_view json, std::string_view source);
    static Result<FontTable> Load(const std::filesystem::path& path);

    // The family for the Latin script, and the fallback for any family that cannot be found.
    const std::string& LatinFamily() const { return _latin; }
    // The family for a script in a language; the Latin family for a script the table does not name.
    const std::string& FamilyFor(std::string_view script, std::string_view languageTag) const;
    // The tag for one of the game's language names; empty when the table does not know it.
    std::string LanguageTag(std::string_view languageName) const;
    const std::map<std::string, std::string, std::less<>>& Languages() const { return _languages; }

    void SetLatinFamily(std::string family) { _latin = std::move(family); }
    void SetScript(std::string script, ScriptFaces faces) { _scripts[std::move(script)] = std::move(faces); }

private:
    std::string _latin = "Noto Sans";
    std::map<std::string, ScriptFaces, std::less<>> _scripts;
    std::map<std::string, std::string, std::less<>> _languages;
};

} // namespace engine
