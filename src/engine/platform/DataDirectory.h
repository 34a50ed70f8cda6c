#pragma once
// The per-application data folder (preferences, save file, analytics): "--data-dir DIR" when the
// command line gives one, else $XDG_DATA_HOME/decant, else $HOME/.local/share/decant.
// The folder is created with its parents on first use; when that fails, the error is logged and
// every use answers false or nothing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DataDirectory {
public:
    // What the folder choice reads from the process; unset and empty values count as absent.
    struct Environment {
        std::optional<std::string> xdgDataHome;
        std::optional<std::string> home;
    };

    static constexpr std::string_view kFolderName = "decant";
    static constexpr std::string_view kFlag = "--data-dir";

    // Picks the folder without touching the disk; empty when nothing gives one. A relative
    // XDG_DATA_HOME is ignored, as the XDG rules ask.
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& flag,
                                         const Environment& environment);
    // $XDG_DATA_HOME and $HOME; without $HOME, the home folder of the user's account entry.
    static Environment ProcessEnvironment();
    // The value of "--data-dir DIR" or "--data-dir=DIR"; the last one wins.
    static std::optional<std::filesystem::path> FlagFromCommandLine(int argc, const char* const* argv);
    // Resolve(FlagFromCommandLine(argc, argv), ProcessEnvironment()).
    static DataDirectory FromCommandLine(int argc, const char* const* argv);

    // An empty path is a data folder that is never available (preferences then stay in memory).
    DataDirectory() = default;
    explicit DataDirectory(std::filesystem::path path) : _path(std::move(path)) {}

    const std::filesystem::path& Path() const { return _path; }
    // Creates the folder (and its parents) if needed; true when it exists as a folder afterwards.
    bool Ensure();
    // The path of a file directly inside the folder, once the folder exists.
    std::optional<std::filesystem::path> FilePath(std::string_view fileName);

private:
    std::filesystem::path _path;
    bool _exists = false;
    bool _failureLogged = false; // one error line per folder, not one per write
};

} // namespace engine
