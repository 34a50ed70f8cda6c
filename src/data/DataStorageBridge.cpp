/*
 * Passes storage calls on to the resolved target and prepares it on first use. Reads and writes go
 * through TryLoadData, whose LoadData migrates, loads and then registers with the helper.
 * Forwarding methods resolve the target anew and skip the storage call on null.
 */
#include "data/DataStorageBridge.h"

#include "data/DataStorageBridgeHelper.h"

#include <utility>

namespace decant {

void DataStorageBridge::SaveData(bool forceSave) {
    // Runs before the target is resolved, so data the callbacks set is included in this save.
    callBackBeforeSaveData.Invoke();
    if (IDataStorage* storage = target.Value()) storage->SaveData(forceSave);
}

void DataStorageBridge::LoadData() {
    // Migration must precede the load: a loaded target counts as having data, and TryMigrateData
    // would then skip the old storage.
    TryMigrateData();
    if (IDataStorage* storage = target.Value()) storage->LoadData();
    if (DataStorageBridgeHelper* helper = DataStorageBridgeHelper::Instance()) helper->Setup(*this);
}

void DataStorageBridge::DeleteAllData() {
    if (IDataStorage* storage = target.Value()) storage->DeleteAllData();
}

void DataStorageBridge::DeleteData(const std::string& key) {
    if (IDataStorage* storage = target.Value()) storage->DeleteData(key);
}

DataValue DataStorageBridge::GetDataAs(const std::string& dataKey, const DataValue& defaultValue,
                                       DataKind kind) {
    TryLoadData();
    TryMigrateData();
    IDataStorage* storage = target.Value();
    if (storage == nullptr) return defaultValue;
    return storage->GetDataAs(dataKey, defaultValue, kind);
}

void DataStorageBridge::SetData(const std::string& key, DataValue data) {
    // Loading (and migrating) first keeps this value from being buried under older data loaded later.
    TryLoadData();
    TryMigrateData();
    if (IDataStorage* storage = target.Value()) storage->SetData(key, std::move(data));
}

void DataStorageBridge::CloneData(IDataStorage& oldVersionValue) {
    if (IDataStorage* storage = target.Value()) storage->CloneData(oldVersionValue);
}

AbstractDataDict* DataStorageBridge::GetDataDict() {
    IDataStorage* storage = target.Value();
    return storage ? storage->GetDataDict() : nullptr;
}

void DataStorageBridge::TryLoadData() {
    if (_loaded) return;
    // Set before loading, so a read or write made while LoadData runs does not start it again.
    _loaded = true;
    LoadData();
}

bool DataStorageBridge::HaveOldVersion() const {
    // An unset old storage is the normal case, not an error worth a log line.
    if (!oldVersion.HasValue()) return false;
    IDataStorage* old = oldVersion.Value();
    if (old == nullptr || !old->IsDataExisted()) return false;
    return old != target.Value();
}

void DataStorageBridge::TryMigrateData() {
    if (!HaveOldVersion()) return;
    IDataStorage* storage = target.Value();
    if (storage == nullptr || storage->IsDataExisted()) return;
    IDataStorage* old = oldVersion.Value();
    // The old storage may so far exist only as a file, and CloneData takes over its dictionary, so
    // it is loaded first.
    old->LoadData();
    storage->CloneData(*old);
}

} // namespace decant
