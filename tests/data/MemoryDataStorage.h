#pragma once
// A storage whose "file" is held in memory: the storage rules without a file format. Counts its
// reads and writes and can be told to fail its writes.

#include "data/AbstractDataStorage.h"
#include "data/DataDict.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace decant::test {

class MemoryDataStorage : public AbstractDataStorage<DataDict> {
public:
    using Entries = std::vector<std::pair<std::string, DataValue>>;

    std::unique_ptr<DataDict> GetDataFromFile(const std::filesystem::path& /*filePath*/) override {
        ++reads;
        if (giveNothing) return nullptr;
        auto record = std::make_unique<DataDict>();
        if (file) {
            for (const auto& [key, value] : *file)
                record->SetData(key, value);
        }
        return record;
    }

    bool WriteAllDataToFile(const std::filesystem::path& /*filePath*/, const DataDict& currentData) override {
        if (failWrites) return false;
        ++writes;
        file = currentData.Dict().Entries();
        return true;
    }

    bool IsDataExisted() const override { return IsLoaded() || file.has_value(); }

    // The value stored in the "file" under key, if any.
    std::optional<DataValue> FileValue(const std::string& key) const {
        if (!file) return std::nullopt;
        for (const auto& [k, v] : *file) {
            if (k == key) return v;
        }
        return std::nullopt;
    }

    std::optional<Entries> file; // nothing: there is no file
    int reads = 0;
    int writes = 0;
    bool failWrites = false;
    bool giveNothing = false;
};

} // namespace decant::test
