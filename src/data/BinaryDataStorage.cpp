/*
 * Turns the save file into a DataDict and back. A load reads the raw bytes, decodes them with
 * nrbf::ReadSave and copies the entries into a new record; whatever goes wrong on the way ends in
 * DefaultData, so the caller gets a dictionary and not null. A file with content is handed to
 * MoveAside before the empty data is returned, because the next write to the same path would
 * replace it. A save encodes the entries in memory first and only then touches the disk.
 */
#include "data/BinaryDataStorage.h"

#include "data/nrbf/SaveCodec.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileIO.h"

#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <span>
#include <string>
#include <system_error>
#include <unistd.h>
#include <variant>

namespace decant {
namespace {

// Where a second damaged save within the same second goes: "-2", "-3", ... after the time.
constexpr int kMaxAsideNames = 1000;

// The text has 16 characters for a four-digit year, well inside the buffer, and names built from
// it sort by time.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

bool HasContent(const std::filesystem::path& filePath) {
    std::error_code error;
    const auto size = std::filesystem::file_size(filePath, error);
    // A file whose size cannot even be read may still hold progress: keep it.
    return error || size > 0;
}

} // namespace

std::unique_ptr<DataDict> BinaryDataStorage::DefaultData() const {
    engine::Log::Info(*this, "Loaded Default Data!");
    return std::make_unique<DataDict>();
}

bool BinaryDataStorage::MoveAside(const std::filesystem::path& filePath) const {
    const std::string base = filePath.string() + std::string(kCorruptMarker) + UtcStamp();
    // Attempt 0 is the bare stamp and counts as the first name, so attempt 1 yields "-2".
    const auto asideName = [&base](int attempt) {
        return std::filesystem::path(attempt == 0 ? base : base + "-" + std::to_string(attempt + 1));
    };
    const engine::Result<std::filesystem::path> aside =
        engine::MoveAsideWithoutReplacing(filePath, asideName, kMaxAsideNames);
    if (!aside) {
        engine::Log::Error(*this, "Could not move the unreadable save {0} aside: {1}", filePath.string(),
                           aside.Error().message);
        return false;
    }
    engine::Log::Warning(*this, "Kept the unreadable save as {0}", aside->string());
    return true;
}

std::unique_ptr<DataDict> BinaryDataStorage::GetDataFromFile(const std::filesystem::path& filePath) {
    engine::Application::Current().DataFolder().Ensure();
    // Left by a write that was cut short; the save itself is whole either way.
    engine::RemoveAbandonedTemporaryFiles(filePath);
    std::error_code error;
    // An error from exists() does not count as a missing file: control goes on to the read, which
    // decides whether there is something to keep.
    if (!std::filesystem::exists(filePath, error) && !error) {
        // A fresh installation: an empty file makes the data count as existing from now on.
        const int fd = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // O_EXCL leaves alone a file that appeared since the check. A failed creation is not
        // reported; the data starts empty either way.
        if (fd >= 0) ::close(fd);
        return DefaultData();
    }

    const std::optional<std::string> bytes = engine::ReadFile(filePath);
    if (!bytes) {
        if (HasContent(filePath)) MoveAside(filePath);
        return DefaultData();
    }
    // This is the state a first run leaves behind, not damage, so there is no warning and nothing
    // to move aside.
    if (bytes->empty()) return DefaultData();

    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    const auto result = nrbf::ReadSave(std::span<const std::uint8_t>(data, bytes->size()));
    if (!result) {
        engine::Log::Warning(*this, "Cannot read the save {0}: {1}", filePath.string(),
                             result.Error().message);
        MoveAside(filePath);
        return DefaultData();
    }

    // The record leaves this method only after each entry has passed. A repeated key discards it
    // whole, together with the entries already set.
    auto record = std::make_unique<DataDict>();
    for (const auto& [key, value] : result->entries) {
        // The runtime refuses a dictionary that repeats a key, so such a file is damaged.
        if (record->Dict().Contains(key)) {
            engine::Log::Warning(*this, "Cannot read the save {0}: the key \"{1}\" appears twice",
                                 filePath.string(), key);
            MoveAside(filePath);
            return DefaultData();
        }
        record->SetData(key, value);
    }
    engine::Log::Info(*this, "Loaded Data:{0}", filePath.string());
    return record;
}

bool BinaryDataStorage::WriteAllDataToFile(const std::filesystem::path& filePath,
                                           const DataDict& currentData) {
    nrbf::SaveContent content;
    content.entries = currentData.Dict().Entries();
    const std::vector<std::uint8_t> bytes = nrbf::WriteSave(content);
    engine::Application::Current().DataFolder().Ensure();
    return engine::WriteFileAtomically(
        filePath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace decant
