#include "engine/platform/FileIO.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLogContext = "FileIO";
// As the kernel's own limit on links followed in one lookup.
constexpr int kMaxSymbolicLinks = 40;
constexpr std::size_t kReadChunk = std::size_t{64} * 1024;

std::string ErrnoText(int error) {
    return std::strerror(error);
}

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Makes the rename itself durable; a failure here only weakens durability, so it is not an error.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The temporary name of a write to "name" is ".name.tmp-" followed by six characters that mkstemp
// picks from letters and digits.
std::string TemporaryPrefix(const fs::path& path) {
    std::string prefix = ".";
    prefix += path.filename().string();
    prefix += ".tmp-";
    return prefix;
}
constexpr std::size_t kTemporarySuffixLength = 6;

bool IsTemporaryNameOf(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kTemporarySuffixLength || !name.starts_with(prefix)) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

// Says what `target` is when it is not a regular file; `path` is the name the caller gave.
std::string NotRegularReason(const fs::path& path, const fs::path& target, mode_t mode) {
    if (target == path) return fmt::format("it is {0}, not a regular file", KindOf(mode));
    return fmt::format("it leads to \"{0}\", which is {1}, not a regular file", target.string(),
                       KindOf(mode));
}

// A new file may be made only in a folder that is there.
Result<void> CheckFolderForNewFile(const fs::path& target) {
    if (target.filename().empty()) return Error{fmt::format("\"{0}\" is not a file name", target.string())};
    const fs::path folder = FolderOf(target);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return Error{fmt::format("the folder \"{0}\" does not exist", folder.string()), error};
        return Error{fmt::format("cannot look at the folder \"{0}\": {1}", folder.string(), ErrnoText(error)),
                     error};
    }
    if (!S_ISDIR(info.st_mode))
        return Error{fmt::format("\"{0}\" is not a folder", folder.string()), ENOTDIR};
    return {};
}

// The file a write to `path` replaces or makes: `path` itself, or where its symbolic links lead.
// Refuses anything that is neither a regular file nor a new name in an existing folder.
Result<fs::path> WriteTarget(const fs::path& path) {
    fs::path current = path;
    for (int link = 0; link <= kMaxSymbolicLinks; ++link) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            const int error = errno;
            // Not there, or a file stands where a folder of the path should be: the folder check
            // says which.
            if (error != ENOENT && error != ENOTDIR)
                return Error{fmt::format("cannot look at \"{0}\": {1}", current.string(), ErrnoText(error)),
                             error};
            if (Result<void> folder = CheckFolderForNewFile(current); !folder) return folder.Error();
            return current;
        }
        if (S_ISREG(info.st_mode)) return current;
        if (!S_ISLNK(info.st_mode)) return Error{NotRegularReason(path, current, info.st_mode)};
        std::error_code error;
        const fs::path destination = fs::read_symlink(current, error);
        if (error)
            return Error{
                fmt::format("cannot follow the link \"{0}\": {1}", current.string(), error.message()),
                error.value()};
        current = destination.is_absolute() ? destination : current.parent_path() / destination;
    }
    return Error{"too many symbolic links", ELOOP};
}

// Renames without ever replacing an existing file; false with errno set otherwise.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link cannot replace either. Should the old name stay,
    // the content is still safe under the new one.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// The process's file-creation mask, read rather than set: umask() would change it for every thread
// for a moment. 022 where the kernel does not tell.
mode_t ProcessUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

// What a written file's mode is: the replaced file's, else what a file created in the ordinary way
// would get. mkstemp makes the temporary file private (0600), which the rename would keep.
mode_t ModeOfWrite(const fs::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    return 0666 & ~ProcessUmask();
}

// Writes through a temporary file beside `target` that is renamed over it; `path` names the write
// in the log.
bool ReplaceThroughTemporary(const fs::path& path, const fs::path& target, std::string_view bytes) {
    const fs::path folder = FolderOf(target);
    // Same folder as the target, so the rename never crosses file systems.
    std::string temporary = (folder / (TemporaryPrefix(target) + "XXXXXX")).string();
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
    if (::fchmod(fd, ModeOfWrite(target)) != 0) {
        const int error = errno;
        ::close(fd);
        return fail("fchmod", error);
    }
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
    if (::close(fd) != 0) return fail("close", errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail("rename", errno);
    SyncFolder(folder);
    return true;
}

// Why `info` cannot be read as a whole file; nothing when it can.
std::optional<std::string> ReadProblem(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return fmt::format("it is {0}, not a regular file", KindOf(info.st_mode));
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxReadBytes)
        return fmt::format("it holds {0} bytes, more than the {1} bytes a file may have", info.st_size,
                           kMaxReadBytes);
    return std::nullopt;
}

// Reads at most one byte more than the limit, so a file that grew past it since it was looked at
// is refused as well.
Result<std::string> ReadAll(int fd, std::size_t expected) {
    std::string content;
    content.reserve(expected);
    char buffer[kReadChunk];
    for (;;) {
        const std::size_t room = kMaxReadBytes + 1 - content.size();
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, room));
        if (n == 0) return content;
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error{ErrnoText(errno), errno};
        }
        content.append(buffer, static_cast<std::size_t>(n));
        if (content.size() > kMaxReadBytes)
            return Error{fmt::format("it grew past the {0} bytes a file may have", kMaxReadBytes), EFBIG};
    }
}

// The content of an opened file, looked at again now that it is open: the path may have changed.
Result<std::string> ReadOpened(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Error{ErrnoText(errno), errno};
    if (const auto problem = ReadProblem(info)) return Error{*problem};
    return ReadAll(fd, static_cast<std::size_t>(info.st_size));
}

} // namespace

bool WriteFileAtomically(const fs::path& path, std::string_view bytes) {
    if (path.filename().empty()) {
        Log::Error(kLogContext, "Cannot write \"{0}\": not a file name", path.string());
        return false;
    }
    const Result<fs::path> target = WriteTarget(path);
    if (!target) {
        Log::Error(kLogContext, "Cannot write \"{0}\": {1}", path.string(), target.Error().message);
        return false;
    }
    return ReplaceThroughTemporary(path, *target, bytes);
}

void RemoveAbandonedTemporaryFiles(const fs::path& path) {
    // The temporary files sit beside the file the write replaces, which a link may lead elsewhere.
    const Result<fs::path> target = WriteTarget(path);
    const fs::path file = target ? *target : path;
    const std::string prefix = TemporaryPrefix(file);
    std::error_code error;
    fs::directory_iterator entry(FolderOf(file), error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        if (!IsTemporaryNameOf(entry->path().filename().string(), prefix)) continue;
        std::error_code ignored;
        if (!entry->is_symlink(ignored) && entry->is_regular_file(ignored))
            fs::remove(entry->path(), ignored);
    }
}

std::optional<std::string> ReadFile(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT)
            Log::Error(kLogContext, "Cannot read \"{0}\": {1}", path.string(), ErrnoText(errno));
        return std::nullopt;
    }
    if (const auto problem = ReadProblem(info)) {
        Log::Error(kLogContext, "Cannot read \"{0}\": {1}", path.string(), *problem);
        return std::nullopt;
    }
    // Should the path have turned into a FIFO since, the open must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT)
            Log::Error(kLogContext, "Cannot read \"{0}\": {1}", path.string(), ErrnoText(errno));
        return std::nullopt;
    }
    Result<std::string> content = ReadOpened(fd);
    ::close(fd);
    if (!content) {
        Log::Error(kLogContext, "Cannot read \"{0}\": {1}", path.string(), content.Error().message);
        return std::nullopt;
    }
    return std::move(content).Value();
}

Result<fs::path> MoveAsideWithoutReplacing(const fs::path& file,
                                           const std::function<fs::path(int attempt)>& asideName,
                                           int attempts) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const fs::path aside = asideName(attempt);
        if (RenameNoReplace(file, aside)) return aside;
        if (errno != EEXIST) return Error{ErrnoText(errno), errno};
    }
    return Error{"no free name", EEXIST};
}

} // namespace engine
