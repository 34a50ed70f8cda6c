#include "data/BinaryDataStorage.h"

#include "data/nrbf/SaveCodec.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileIO.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

// Renames without ever replacing an existing file; false with errno set otherwise.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link cannot replace either.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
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
    for (int attempt = 1; attempt <= kMaxAsideNames; ++attempt) {
        const std::filesystem::path aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (RenameNoReplace(filePath, aside)) {
            engine::Log::Warning(*this, "Kept the unreadable save as {0}", aside.string());
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    engine::Log::Error(*this, "Could not move the unreadable save {0} aside: {1}", filePath.string(),
                       std::strerror(errno));
    return false;
}

std::unique_ptr<DataDict> BinaryDataStorage::GetDataFromFile(const std::filesystem::path& filePath) {
    engine::Application::Current().DataFolder().Ensure();
    // Left by a write that was cut short; the save itself is whole either way.
    engine::RemoveAbandonedTemporaryFiles(filePath);
    std::error_code error;
    if (!std::filesystem::exists(filePath, error) && !error) {
        // A fresh installation: an empty file makes the data count as existing from now on.
        const int fd = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
        return DefaultData();
    }

    const std::optional<std::string> bytes = engine::ReadFile(filePath);
    if (!bytes) {
        if (HasContent(filePath))
            MoveAside(filePath);
        return DefaultData();
    }
    if (bytes->empty())
        return DefaultData();

    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    const auto result = nrbf::ReadSave(std::span<const std::uint8_t>(data, bytes->size()));
    if (!result) {
        engine::Log::Warning(*this, "Cannot read the save {0}: {1}", filePath.string(),
                             result.Error().message);
        MoveAside(filePath);
        return DefaultData();
    }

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
