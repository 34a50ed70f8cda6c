#pragma once
// Whole-file reads and crash-safe writes for the files the game and its tools keep. A write either
// replaces a regular file completely or leaves everything at the path exactly as it was; it never
// replaces a folder, a device, a pipe or a symbolic link. A read takes regular files only, and only
// up to kMaxReadBytes.

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The largest file ReadFile takes. A save, the settings and every asset file are far smaller; the
// limit keeps a wrong path (a disk image, /dev/zero) from filling the memory.
inline constexpr std::uintmax_t kMaxReadBytes = std::uintmax_t{64} * 1024 * 1024;

// Writes `bytes` to a temporary file beside the target, flushes it to disk, renames it over the
// target and flushes the folder, so the rename survives a power loss too. The target is `path`, or,
// when `path` is a symbolic link, the file the link leads to: the link stays a link. It must be a
// regular file or a new name in an existing folder; anything else (a folder, a FIFO, a device, a
// missing folder) is refused before anything is written. On any failure the error is logged with
// the path, the temporary file is removed, the old file is untouched and the result is false.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that writes to `path` left behind when the process was killed in the
// middle of one: regular files beside the target whose names are exactly a temporary name of that
// target, nothing else. Call it only while no other write to `path` can be under way (at load, or
// when a tool starts).
void RemoveAbandonedTemporaryFiles(const std::filesystem::path& path);

// The whole content of a regular file (symbolic links followed). A missing file gives nothing
// without a log line (it is the normal "nothing saved yet" case). A folder, a FIFO, a device or a
// file larger than kMaxReadBytes is refused without reading it; that and any other failure is
// logged with the path and gives nothing.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Renames `file` to the first of asideName(0), asideName(1), ... asideName(attempts - 1) that does
// not exist, and never replaces one that does, even one that appears at that very moment. Gives the
// name used; an error ("no free name" when every name is taken) leaves `file` where it was. Logs
// nothing: the caller knows what the file is and says so.
Result<std::filesystem::path>
MoveAsideWithoutReplacing(const std::filesystem::path& file,
                          const std::function<std::filesystem::path(int attempt)>& asideName, int attempts);

} // namespace engine
