/*
 * Reads a level file's text and lists a folder's level files in name order.
 */
#include "levels/LevelFile.h"

#include "engine/core/Log.h"
#include "engine/platform/FileIO.h"

#include <algorithm>
#include <system_error>

namespace decant {

std::optional<std::string> LevelFile::ReadText() const {
    return engine::ReadFile(path);
}

std::vector<LevelFile> LevelFile::ListFolder(const std::filesystem::path& folder) {
    std::vector<LevelFile> files;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        engine::Log::Error("LevelFile", "Cannot list the level files in {0}: {1}", folder.string(),
                           error.message());
        return files;
    }
    for (const auto& entry : entries) {
        // The extension must match exactly, so "a.JSON" is skipped. An entry whose type cannot be
        // read counts as no regular file.
        if (entry.path().extension() != ".json" || !entry.is_regular_file(error)) continue;
        files.push_back({entry.path().stem().string(), entry.path()});
    }
    // Directory iteration has no set order. Names compare as text, so "level-10" sorts before
    // "level-2" unless numbers are zero-padded.
    std::ranges::sort(files, {}, [](const LevelFile& file) { return file.path.filename().string(); });
    return files;
}

} // namespace decant
