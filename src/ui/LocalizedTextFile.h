#pragma once
// The files of the localised texts: assets/texts/<name>.json holds the text asset <name>, as
//
//   {"defaultLanguage": "English",
//    "data": [{"language": "English", "text": "Level {0}"}, {"language": "French", ...}, ...]}
//
// with the translations in authored order. Languages are written by name ("ChineseSimplified").
// "defaultLanguage" may be left out (English). Nothing else is allowed, so a misspelt member is
// an error rather than a text that silently falls back: a file that is not JSON, a member that is
// not known, a language that is not one of the list, a text that is not a JSON string, or a
// "data" that is not an array of such entries is refused with the file and the reason. An empty
// "data" is allowed; such an asset shows the empty text.

#include "engine/core/AssetRegistry.h"
#include "engine/core/Result.h"
#include "ui/TextLocalizeData.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace decant {

class LocalizedTextFile {
public:
    LocalizedTextFile() = delete;

    static constexpr std::string_view kExtension = ".json";

    // One text asset from the text of its file; `source` names the file in errors.
    static engine::Result<std::unique_ptr<TextLocalizeData>> Parse(std::string_view json,
                                                                   std::string_view source);
    // One file; the asset is named after the file without its extension ("hud_level").
    static engine::Result<std::unique_ptr<TextLocalizeData>> Load(const std::filesystem::path& file);

    struct Folder {
        // The good files, in file name order.
        std::vector<std::unique_ptr<TextLocalizeData>> texts;
        // One per file that could not be read, in file name order.
        std::vector<engine::Error> errors;
    };
    // Every "*.json" of `folder`. A bad file is left out and reported; the others still load. A
    // folder that cannot be listed is one error.
    static Folder LoadFolder(const std::filesystem::path& folder);
    // LoadFolder, with each error logged, and the texts handed to `registry` under their names.
    // Gives how many were registered.
    static int RegisterFolder(const std::filesystem::path& folder, engine::AssetRegistry& registry);
};

} // namespace decant
