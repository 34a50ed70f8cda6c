// LocalizedTextFile: reading the text assets of assets/texts.

#include "ui/LocalizedTextFile.h"

#include "engine/core/Log.h"
#include "engine/platform/FileIO.h"
#include "engine/platform/Json.h"

#include <algorithm>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <system_error>

namespace decant {
namespace {

constexpr std::string_view kDataMember = "data";
constexpr std::string_view kDefaultMember = "defaultLanguage";
constexpr std::string_view kLanguageMember = "language";
constexpr std::string_view kTextMember = "text";

// Puts the file in front of the reason. ReadLanguage() and ReadEntry() leave the file out of their
// errors, so Parse() adds it just once.
engine::Error Fault(std::string_view source, std::string_view reason) {
    return engine::Error{fmt::format("{}: {}", source, reason)};
}

// Takes exact names only. Unlike ParseLanguage(), it does not accept a number written as text, so
// "15" is refused here. `where` says which value was wrong and leads the error message.
engine::Result<Language> ReadLanguage(const engine::json::Value& value, std::string_view where) {
    const std::optional<std::string> name = value.AsString();
    if (!name) return engine::Error{fmt::format("{} must be a language name, got {}", where, value.Dump())};
    const std::optional<Language> language = engine::LanguageFromName(*name);
    if (!language)
        return engine::Error{fmt::format("{}: \"{}\" is not a language of the list", where, *name)};
    return *language;
}

// Unknown members are looked for before missing ones, so an entry with "txt" instead of "text" is
// reported by its misspelt member and not as lacking "text".
engine::Result<TextInLanguage> ReadEntry(const engine::json::Value& entry, std::size_t index) {
    const std::string where = fmt::format("entry {}", index);
    if (!entry.IsObject()) return engine::Error{where + " must be an object with \"language\" and \"text\""};
    for (const std::string& member : entry.MemberNames()) {
        if (member != kLanguageMember && member != kTextMember)
            return engine::Error{fmt::format("{} has an unknown member \"{}\"", where, member)};
    }
    if (!entry.HasMember(kLanguageMember)) return engine::Error{where + " has no \"language\""};
    if (!entry.HasMember(kTextMember)) return engine::Error{where + " has no \"text\""};
    engine::Result<Language> language = ReadLanguage(entry.Member(kLanguageMember), where + " \"language\"");
    if (!language) return language.Error();
    std::optional<std::string> text = entry.Member(kTextMember).AsString();
    if (!text) return engine::Error{where + " \"text\" must be a string"};
    return TextInLanguage{*language, std::move(*text)};
}

} // namespace

// Stops at the first fault and gives up the whole asset, so a caller gets either a complete asset
// or one error, never a part of the translations.
engine::Result<std::unique_ptr<TextLocalizeData>> LocalizedTextFile::Parse(std::string_view json,
                                                                           std::string_view source) {
    const std::optional<engine::json::Value> root = engine::json::Parse(json, source);
    if (!root) return Fault(source, "not a JSON text");
    if (!root->IsObject()) return Fault(source, "the root must be an object with \"data\"");
    for (const std::string& member : root->MemberNames()) {
        if (member != kDataMember && member != kDefaultMember)
            return Fault(source, fmt::format("unknown member \"{}\"", member));
    }
    auto asset = std::make_unique<TextLocalizeData>();
    // Without this member the asset keeps the default language it was constructed with.
    if (root->HasMember(kDefaultMember)) {
        engine::Result<Language> fallback = ReadLanguage(root->Member(kDefaultMember), "\"defaultLanguage\"");
        if (!fallback) return Fault(source, fallback.Error().message);
        asset->defaultLanguage = *fallback;
    }
    const std::optional<std::vector<engine::json::Value>> entries = root->Member(kDataMember).AsArray();
    if (!entries) return Fault(source, "\"data\" must be an array of {\"language\", \"text\"} entries");
    // Entries are counted from 0 in errors: a misspelt member in the third entry of hud.json
    // reads: hud.json: entry 2 has an unknown member "txt".
    for (std::size_t i = 0; i < entries->size(); ++i) {
        engine::Result<TextInLanguage> entry = ReadEntry((*entries)[i], i);
        if (!entry) return Fault(source, entry.Error().message);
        asset->data.push_back(std::move(*entry));
    }
    return asset;
}

engine::Result<std::unique_ptr<TextLocalizeData>> LocalizedTextFile::Load(const std::filesystem::path& file) {
    const std::string source = file.string();
    const std::optional<std::string> text = engine::ReadFile(file);
    if (!text) return Fault(source, "cannot be read");
    engine::Result<std::unique_ptr<TextLocalizeData>> asset = Parse(*text, source);
    // Parse() does not name the asset, so the name is set here, on success only:
    // assets/texts/hud_level.json becomes "hud_level". RegisterFolder() needs it to look for
    // duplicates.
    if (asset) (*asset)->SetName(file.stem().string());
    return asset;
}

// Lists first and loads afterwards, so an error in the listing, even halfway through, returns that
// one error and no texts. The error_code forms of the iterator report failure through `error`
// instead of throwing. Subfolders are not entered.
LocalizedTextFile::Folder LocalizedTextFile::LoadFolder(const std::filesystem::path& folder) {
    Folder result;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // The comparison is case-sensitive, so a file ending in ".JSON" is passed over without an
        // error.
        if (it->path().extension() == kExtension) files.push_back(it->path());
    }
    if (error) {
        result.errors.push_back(Fault(folder.string(), "cannot list the text files: " + error.message()));
        return result;
    }
    // A directory is listed in no particular order. Sorting makes the order of texts, errors and
    // registration the same on every run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        engine::Result<std::unique_ptr<TextLocalizeData>> asset = Load(file);
        if (asset) {
            result.texts.push_back(std::move(*asset));
        } else {
            result.errors.push_back(asset.Error());
        }
    }
    return result;
}

int LocalizedTextFile::RegisterFolder(const std::filesystem::path& folder, engine::AssetRegistry& registry) {
    Folder loaded = LoadFolder(folder);
    // The message goes in as an argument and not as the format string, because it can contain
    // braces itself, as the error about "data" does.
    for (const engine::Error& error : loaded.errors)
        engine::Log::Error("LocalizedTextFile", "{0}", error.message);
    int registered = 0;
    for (std::unique_ptr<TextLocalizeData>& text : loaded.texts) {
        // An asset already in the registry wins. Files of one folder share the extension and so
        // differ in their stems, which means a clash comes from something registered before this
        // call.
        if (registry.Find(text->Name()) != nullptr) {
            engine::Log::Error("LocalizedTextFile", "A second asset named \"{0}\" is left out", text->Name());
            continue;
        }
        // `text` is null after the move, so its name has to be read before this point.
        registry.Add(std::move(text));
        ++registered;
    }
    return registered;
}

} // namespace decant
