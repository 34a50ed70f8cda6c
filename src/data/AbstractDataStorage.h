#pragma once
// A storage asset that keeps one record of type T (an AbstractDataDict kind) in memory and reads
// and writes it whole as one file in the data folder; the file format is the derived class's.
//
// Rules callers rely on:
// - Nothing is read until the data is first needed; from then on it stays loaded for the run,
//   also after DeleteAllData.
// - SetData marks the data changed; SaveData(false) writes only changed data. The data starts out
//   changed, so the first save of a run always writes.
// - A write that fails is logged at error level and leaves the data marked changed, so the next
//   save tries again; the file is then left as it was before.
// - DataPath() is the data folder joined with fileName.

#include "data/AbstractDataDict.h"
#include "data/BaseDataStorage.h"
#include "data/DataConversion.h"
#include "data/DataDict.h"
#include "data/IDataStorage.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

namespace decant {

template <typename T> class AbstractDataStorage : public BaseDataStorage, public IDataStorage {
    static_assert(std::is_base_of_v<AbstractDataDict, T>, "a storage keeps a dictionary record");

public:
    // The loaded record, read from the file first if needed; nullptr only when the file reader
    // gave nothing (the next use then tries again).
    T* CurrentData() {
        if (!_currentData) _currentData = GetDataFromFile(DataPath());
        return _currentData.get();
    }

    // Empty while there is no data folder, so nothing is ever read from or written to the current
    // directory instead.
    std::filesystem::path DataPath() const {
        const std::filesystem::path& folder = engine::Application::Current().DataFolder().Path();
        return folder.empty() ? std::filesystem::path() : folder / fileName;
    }

    bool IsLoaded() const { return _currentData != nullptr; }
    // True from the start and after every SetData, until the next successful write.
    bool DataChanged() const { return _dataChanged; }

    void SaveData(bool forceSave) override {
        if (!forceSave && !_dataChanged) return;
        T* data = CurrentData();
        if (data == nullptr) return;
        const std::filesystem::path path = DataPath();
        if (!WriteAllDataToFile(path, *data)) {
            engine::Log::Error(*this, "Could not save data to {0}; it stays in memory for the next save",
                               path.string());
            return;
        }
        _dataChanged = false;
        engine::Log::Info(*this, "Saved Data:{0}", path.string());
    }

    void LoadData() override {
        engine::Log::Info(*this, "Call Load Data");
        if (CurrentData() == nullptr) engine::Log::Warning(*this, "Call Loaded Current Data But It null!");
    }

    void DeleteAllData() override {
        const std::filesystem::path path = DataPath();
        engine::Log::Error(*this, "Deleted All Data From {0}", path.string());
        if (T* data = CurrentData()) data->ClearData();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }

    void DeleteData(const std::string& key) override {
        if (T* data = CurrentData()) data->DeleteData(key);
    }

    DataValue GetDataAs(const std::string& dataKey, const DataValue& defaultValue, DataKind kind) override {
        T* data = CurrentData();
        if (data == nullptr) return defaultValue;
        return data->GetDataAs(dataKey, defaultValue, kind);
    }

    void SetData(const std::string& key, DataValue data) override {
        T* current = CurrentData();
        if (current == nullptr) return;
        current->SetData(key, std::move(data));
        _dataChanged = true;
    }

    bool IsDataExisted() const override {
        if (_currentData) return true;
        std::error_code ignored;
        return std::filesystem::exists(DataPath(), ignored);
    }

    // Shares the old storage's dictionary rather than copying it: from now on both see every
    // change. The changed mark is left as it is.
    void CloneData(IDataStorage& oldVersionValue) override {
        AbstractDataDict* oldData = oldVersionValue.GetDataDict();
        if (oldData == nullptr) {
            engine::Log::Error(*this, "The older storage has no data to take over");
            return;
        }
        auto record = std::make_unique<T>();
        record->ShareDict(oldData->SharedDict());
        _currentData = std::move(record);

        const DataDictionary& dict = _currentData->Dict();
        engine::Log::Info(*this, "Migrated Data: KeyCount: {0}", dict.Count());
        std::string lines;
        dict.ForEach([&lines](const std::string& key, const DataValue& value) {
            lines += fmt::format("[{0}=>{1}]\n", key, DataValueText(value));
        });
        engine::Log::Info(*this, "{0}", lines);
    }

    AbstractDataDict* GetDataDict() override { return CurrentData(); }

    // The record in the file; nullptr when the format cannot even give an empty one.
    virtual std::unique_ptr<T> GetDataFromFile(const std::filesystem::path& filePath) = 0;
    // Replaces the file's content with the record; false when the file could not be written.
    virtual bool WriteAllDataToFile(const std::filesystem::path& filePath, const T& currentData) = 0;

    // The save file's name inside the data folder.
    std::string fileName;

private:
    std::unique_ptr<T> _currentData;
    bool _dataChanged = true;
};

extern template class AbstractDataStorage<DataDict>;

} // namespace decant
