// Reading the font table.

#include "engine/text/FontTable.h"

#include "engine/platform/FileIO.h"
#include "engine/platform/Json.h"

#include <fmt/format.h>

namespace engine {
namespace {

// Builds the font table from JSON and picks a family for a script and language. Load reads the
// file and passes its text to Parse, which insists on a Latin family, then reads the scripts
// through ParseFaces and last the languages. The first bad entry fails the whole parse, so a
// caller gets a complete table or an error naming the source.
Result<FontTable::ScriptFaces> ParseFaces(const json::Value& value, std::string_view script) {
    FontTable::ScriptFaces faces;
    // The short form: a plain string is the family for the script in every language, and
    // byLanguage stays empty.
    if (auto family = value.AsString()) {
        faces.family = *family;
        return faces;
    }
    auto family = value.Member("family").AsString();
    if (!family || family->empty()) {
        return Error{fmt::format("script \"{}\" names no family", script)};
    }
    faces.family = *family;
    const json::Value byLanguage = value.Member("byLanguage");
    for (const std::string& language : byLanguage.MemberNames()) {
        auto face = byLanguage.Member(language).AsString();
        if (!face)
            return Error{fmt::format("script \"{}\": language \"{}\" names no family", script, language)};
        faces.byLanguage[language] = *face;
    }
    return faces;
}

} // namespace

Result<FontTable> FontTable::Parse(std::string_view text, std::string_view source) {
    auto root = json::Parse(text, source);
    if (!root || !root->IsObject()) return Error{fmt::format("{}: not a JSON object", source)};
    FontTable table;
    auto latin = root->Member("latin").AsString();
    // Required because FamilyFor returns it for any script the table does not name.
    if (!latin || latin->empty()) return Error{fmt::format("{}: no \"latin\" family", source)};
    table._latin = *latin;
    const json::Value scripts = root->Member("scripts");
    for (const std::string& script : scripts.MemberNames()) {
        auto faces = ParseFaces(scripts.Member(script), script);
        // ParseFaces knows only the script, so the source is put in front here, as in: fonts.json:
        // script "Hani" names no family.
        if (!faces) return Error{fmt::format("{}: {}", source, faces.Error().message)};
        table._scripts[script] = std::move(*faces);
    }
    const json::Value languages = root->Member("languages");
    for (const std::string& name : languages.MemberNames()) {
        auto tag = languages.Member(name).AsString();
        if (!tag) return Error{fmt::format("{}: language \"{}\" has no tag", source, name)};
        table._languages[name] = *tag;
    }
    return table;
}

Result<FontTable> FontTable::Load(const std::filesystem::path& path) {
    auto text = ReadFile(path);
    if (!text) return Error{fmt::format("cannot read the font table {}", path.string())};
    return Parse(*text, path.string());
}

// Goes from the most specific to the least. If "Hani" has family A and byLanguage maps "ja" to B,
// then "ja" gives B and "ko" gives A. Tags must match exactly, so "ja-JP" would also give A. The
// reference points into the table and must not be kept across a change to it.
const std::string& FontTable::FamilyFor(std::string_view script, std::string_view languageTag) const {
    const auto found = _scripts.find(script);
    if (found == _scripts.end()) return _latin;
    const auto face = found->second.byLanguage.find(languageTag);
    if (face != found->second.byLanguage.end()) return face->second;
    return found->second.family;
}

std::string FontTable::LanguageTag(std::string_view languageName) const {
    const auto found = _languages.find(languageName);
    return found == _languages.end() ? std::string() : found->second;
}

} // namespace engine
