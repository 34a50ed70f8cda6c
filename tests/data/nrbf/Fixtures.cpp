/*
 * Finds the shared fixtures and moves whole files between disk and memory. The folder lookup comes
 * first in the name listing and the unreadable check, so a missing folder gives an empty list or
 * false instead of an exception. Files are opened in binary mode, so bytes and line ends pass
 * unchanged.
 */
#include "Fixtures.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace decant::test {

std::optional<std::filesystem::path> NrbfFixtureDir() {
    const std::filesystem::path dir = std::filesystem::path(DECANT_SHARED_DIR) / "nrbf" / "fixtures";
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) return std::nullopt;
    return dir;
}

std::vector<std::string> NrbfFixtureNames() {
    std::vector<std::string> names;
    const auto dir = NrbfFixtureDir();
    if (!dir) return names;
    for (const auto& entry : std::filesystem::directory_iterator(*dir))
        if (entry.path().extension() == ".bin") names.push_back(entry.path().stem().string());
    // Directory iteration has no fixed order; sorting keeps the test order stable.
    std::sort(names.begin(), names.end());
    return names;
}

bool IsUnreadableFixture(const std::string& name) {
    const auto dir = NrbfFixtureDir();
    // A plain text search: it depends on the exact spacing after the colon in the stored JSON.
    return dir && ReadText(*dir / (name + ".json")).find("\"error\": \"unreadable\"") != std::string::npos;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace decant::test
