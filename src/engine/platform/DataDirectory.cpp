/*
 * Chooses the data folder from the command line and the environment, then creates it when a file
 * path is first asked for. FromCommandLine feeds the parsed flag and the process environment into
 * Resolve, which only computes a path. Ensure does the disk work for FilePath and remembers
 * success, while a failure is tried again on the next call.
 */
#include "engine/platform/DataDirectory.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace engine {
namespace {

constexpr const char* kLogContext = "DataDirectory";

std::optional<std::string> NonEmpty(const char* value) {
    // The result owns a copy, since getenv and getpwuid return storage that later calls may
    // overwrite.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

} // namespace

std::filesystem::path DataDirectory::Resolve(const std::optional<std::filesystem::path>& flag,
                                             const Environment& environment) {
    // The flag's folder is used exactly as given; kFolderName is appended only to the
    // environment's folders.
    if (flag && !flag->empty()) return *flag;
    if (environment.xdgDataHome && !environment.xdgDataHome->empty()) {
        const std::filesystem::path xdg(*environment.xdgDataHome);
        // A relative value falls through to HOME: "data" with HOME "/home/u" gives
        // "/home/u/.local/share/decant".
        if (xdg.is_absolute()) return xdg / kFolderName;
    }
    if (environment.home && !environment.home->empty()) {
        return std::filesystem::path(*environment.home) / ".local" / "share" / kFolderName;
    }
    return {};
}

DataDirectory::Environment DataDirectory::ProcessEnvironment() {
    Environment environment{NonEmpty(std::getenv("XDG_DATA_HOME")), NonEmpty(std::getenv("HOME"))};
    if (!environment.home) {
        if (const passwd* entry = ::getpwuid(::getuid())) environment.home = NonEmpty(entry->pw_dir);
    }
    return environment;
}

std::optional<std::filesystem::path> DataDirectory::FlagFromCommandLine(int argc, const char* const* argv) {
    std::optional<std::filesystem::path> found;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i] ? argv[i] : "";
        if (argument == kFlag) {
            // A flag without a value ends the scan but keeps a folder found earlier.
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                Log::Warning(kLogContext, "{0} needs a folder; ignored", kFlag);
                break;
            }
            // Steps over the value, so it is not itself read as a flag.
            found = argv[++i];
        } else if (argument.starts_with(kFlag) && argument.size() > kFlag.size() &&
                   argument[kFlag.size()] == '=') {
            // "--data-dir=" yields an empty path that replaces an earlier one, and Resolve then
            // treats the flag as absent.
            found = std::string(argument.substr(kFlag.size() + 1));
        }
    }
    return found;
}

DataDirectory DataDirectory::FromCommandLine(int argc, const char* const* argv) {
    return DataDirectory(Resolve(FlagFromCommandLine(argc, argv), ProcessEnvironment()));
}

bool DataDirectory::Ensure() {
    // Once true, the disk is not looked at again, so a folder deleted later goes unnoticed here.
    if (_exists) return true;
    if (_path.empty()) {
        if (!std::exchange(_failureLogged, true)) {
            Log::Error(kLogContext, "No data folder: neither {0}, XDG_DATA_HOME nor HOME gives one", kFlag);
        }
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(_path, error);
    if (error || !std::filesystem::is_directory(_path, error)) {
        if (!std::exchange(_failureLogged, true)) {
            Log::Error(kLogContext, "Cannot create the data folder \"{0}\": {1}", _path.string(),
                       error ? error.message() : std::string("it is not a folder"));
        }
        return false;
    }
    _exists = true;
    return true;
}

std::optional<std::filesystem::path> DataDirectory::FilePath(std::string_view fileName) {
    // Also stops an empty _path, which would otherwise turn the name into one relative to the
    // working directory.
    if (!Ensure()) return std::nullopt;
    return _path / fileName;
}

} // namespace engine
