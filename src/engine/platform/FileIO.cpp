#include "engine/platform/FileIO.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace engine {
namespace {

constexpr const char* kLogContext = "FileIO";

std::string ErrnoText(int error) {
    return std::strerror(error);
}

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here only weakens durability, so it is not an error.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The temporary name of a write to "name" is ".name.tmp-" followed by six random characters.
std::string TemporaryPrefix(const std::filesystem::path& path) {
    std::string prefix = ".";
    prefix += path.filename().string();
    prefix += ".tmp-";
    return prefix;
}
constexpr std::size_t kTemporarySuffixLength = 6;

} // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    if (path.filename().empty()) {
        Log::Error(kLogContext, "Cannot write \"{0}\": not a file name", path.string());
        return false;
    }
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // Same folder as the target, so the rename never crosses file systems.
    std::string temporary = (folder / (TemporaryPrefix(path) + "XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        Log::Error(kLogContext, "Cannot write \"{0}\": cannot create a temporary file: {1}", path.string(),
                   ErrnoText(errno));
        return false;
    }
    const auto fail = [&](const char* step, int error) {
        ::unlink(temporary.c_str());
        Log::Error(kLogContext, "Cannot write \"{0}\": {1} failed: {2}", path.string(), step,
                   ErrnoText(error));
        return false;
    };
    if (!WriteAll(fd, bytes)) {
        const int error = errno;
        ::close(fd);
        return fail("write", error);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return fail("fsync", error);
    }
    if (::close(fd) != 0)
        return fail("close", errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail("rename", errno);
    SyncFolder(folder);
    return true;
}

void RemoveAbandonedTemporaryFiles(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string prefix = TemporaryPrefix(path);
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() != prefix.size() + kTemporarySuffixLength || !name.starts_with(prefix))
            continue;
        std::error_code ignored;
        std::filesystem::remove(entry->path(), ignored);
    }
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            Log::Error(kLogContext, "Cannot read \"{0}\": {1}", path.string(), ErrnoText(errno));
        }
        return std::nullopt;
    }
    std::string content;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Log::Error(kLogContext, "Cannot read \"{0}\": {1}", path.string(), ErrnoText(errno));
            ::close(fd);
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

} // namespace engine
