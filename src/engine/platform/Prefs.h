#pragma once
// Stored preferences: a few integers, floats and texts under text keys, kept in one JSON file
// ("prefs.json") in the data folder.
//
// Rules callers rely on:
// - Every Set and Delete writes the file at once (atomically), so a value set is on disk before
//   the call returns and nothing is lost if the game is killed. Preferences change rarely, so
//   one small write per change is cheap. When a write fails it is logged and retried by the
//   next change or by Save().
// - A key holds one kind at a time; setting another kind replaces it.
// - Reading with another kind: an integer read as float converts; everything else (a float read
//   as integer, a text read as a number, a number read as text) gives the caller's default.
// - A missing file is empty preferences. A damaged file (not JSON, wrong shape, values of the
//   wrong kind) is logged, renamed to "prefs.json.corrupt" (or ".corrupt.1", ...) so nothing is
//   lost, and replaced by empty preferences.
// - Texts are UTF-8; a text that is not is refused with a warning. Floats must be finite.
// Main thread only.

#include "engine/platform/DataDirectory.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Prefs {
public:
    static constexpr std::string_view kFileName = "prefs.json";

    // Preferences kept in `directory`/prefs.json, read now. A directory without a path keeps
    // them in memory only.
    explicit Prefs(DataDirectory directory);

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file if a change has not reached it yet; true when the file is up to date.
    bool Save();

    // The file, or empty when kept in memory only.
    std::filesystem::path FilePath() const;

private:
    using Stored = std::variant<int, float, std::string>;

    void Load();
    void Store(std::string_view key, Stored value);
    void SetAside(const std::filesystem::path& file, std::string_view reason);
    void Changed();
    std::string Serialize() const;

    DataDirectory _directory;
    std::map<std::string, Stored, std::less<>> _values;
    bool _dirty = false;
    // False after a damaged file could not be moved aside: writing would destroy it.
    bool _writable = true;
};

} // namespace engine
