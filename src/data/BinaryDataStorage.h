#pragma once
// The save file: one MS-NRBF stream whose root is a DataDict record (data/nrbf/SaveCodec.h).
//
// Rules callers rely on:
// - A missing file is created empty at the first load, so IsDataExisted is true from then on;
//   the data starts empty ("Loaded Default Data!").
// - A file that cannot be read (cut short, damaged, not a save, no access) also gives empty data
//   and "Loaded Default Data!". Unless it is empty it is first moved aside, beside the save, as
//   "<name>.corrupt-<UTC time>" (never replacing an earlier one), so the next save cannot
//   overwrite the player's progress and it can still be recovered by hand.
// - Bytes after the stream's end record are ignored: older versions wrote in place without
//   truncating and left an old tail there.
// - A write goes to a temporary file in the same folder, is flushed to disk and renamed over the
//   save: a crash at any moment leaves the old save or the new one, complete, never a mix. The
//   temporary file a crash leaves behind is removed at the next load.

#include "data/AbstractDataStorage.h"
#include "data/DataDict.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace decant {

class BinaryDataStorage : public AbstractDataStorage<DataDict> {
public:
    static constexpr std::string_view kCorruptMarker = ".corrupt-";

    std::unique_ptr<DataDict> GetDataFromFile(const std::filesystem::path& filePath) override;
    bool WriteAllDataToFile(const std::filesystem::path& filePath, const DataDict& currentData) override;

private:
    std::unique_ptr<DataDict> DefaultData() const;
    // Renames the file to a name of its own beside it; false, logged, when that fails.
    bool MoveAside(const std::filesystem::path& filePath) const;
};

} // namespace decant
