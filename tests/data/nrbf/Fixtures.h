#pragma once
// The shared save-file fixtures (NAME.bin with the reference reader's NAME.json) beside the
// repository, and small file helpers for the save codec's tests.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace decant::test {

// The fixtures folder; nothing when the shared folder is not there.
std::optional<std::filesystem::path> NrbfFixtureDir();
// Every fixture name (the .bin files), sorted.
std::vector<std::string> NrbfFixtureNames();
// Whether NAME.json records a stream the reference reader refuses.
bool IsUnreadableFixture(const std::string& name);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
std::string ReadText(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

} // namespace decant::test
