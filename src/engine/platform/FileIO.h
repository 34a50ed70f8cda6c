#pragma once
// Whole-file reads and crash-safe writes for the files the game keeps in its data folder.
// A write either replaces the file completely or leaves the old one exactly as it was.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Writes `bytes` to a temporary file beside `path`, flushes it to disk, renames it over `path` and
// flushes the folder, so the rename survives a power loss too. On any failure the error is logged,
// the temporary file is removed, the old file is untouched and the result is false. The folder
// must exist.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that writes to `path` left behind when the process was killed in the
// middle of one. Call it only while no other write to `path` can be under way (at load).
void RemoveAbandonedTemporaryFiles(const std::filesystem::path& path);

// The whole content of a file. A missing file gives nothing without a log line (it is the normal
// "nothing saved yet" case); any other failure is logged and gives nothing.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

} // namespace engine
