#pragma once
// One level file in the list a level loader picks from: its name (for log lines) and where it lies.
// The text is read only when asked for, so a list of a thousand files costs nothing at start.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace decant {

struct LevelFile {
    // The whole text; nothing when the file cannot be read (a missing file logs nothing here).
    std::optional<std::string> ReadText() const;

    // The ".json" files of a folder, sorted by file name (level-0000.json, level-0001.json, ...
    // is level order), each named after its file without the extension. Nothing, with an error
    // logged, when the folder cannot be listed.
    static std::vector<LevelFile> ListFolder(const std::filesystem::path& folder);

    std::string name;
    std::filesystem::path path;
};

} // namespace decant
