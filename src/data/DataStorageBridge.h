#pragma once
// The storage the game talks to: forwards to `target` and adds three policies around it.
// - Lazy load: the first read or write (or LoadData) loads the target and registers this bridge
//   with DataStorageBridgeHelper, which then saves it on a timer, on request and on going to the
//   background.
// - Migration: while the target has no data (no file, nothing loaded) and `oldVersion` has some,
//   the target takes over the old storage's dictionary, once, before any read or write.
// - Saving runs callBackBeforeSaveData first.
// DeleteAllData, DeleteData, CloneData and GetDataDict are passed on without loading or migrating.
// An unset or unresolvable target logs its error on every use; reads then give the default.

#include "data/EventDataBoolObject.h"
#include "data/IDataStorage.h"
#include "data/InterfaceObject.h"
#include "engine/core/Asset.h"
#include "engine/core/Event.h"

#include <string>

namespace decant {

class DataStorageBridge : public engine::Asset, public IDataStorage {
public:
    void SaveData(bool forceSave) override;
    void LoadData() override;
    void DeleteAllData() override;
    void DeleteData(const std::string& key) override;
    DataValue GetDataAs(const std::string& dataKey, const DataValue& defaultValue, DataKind kind) override;
    void SetData(const std::string& key, DataValue data) override;
    // Always true: the bridge answers for its target whether or not that has data yet.
    bool IsDataExisted() const override { return true; }
    void CloneData(IDataStorage& oldVersionValue) override;
    AbstractDataDict* GetDataDict() override;

    void TryLoadData();
    void TryMigrateData();
    // oldVersion is set, has data, and is not the target itself.
    bool HaveOldVersion() const;

    EventDataBoolObject* ForceSaveData() const { return forceSaveData; }
    float DeltaMinutesSave() const { return deltaMinutesSave; }
    bool Loaded() const { return _loaded; }

    // An older storage whose data is taken over once; may be unset.
    InterfaceObject<IDataStorage> oldVersion;
    // The storage that holds the data.
    InterfaceObject<IDataStorage> target;
    // Autosave period in minutes; the companion never saves more often than every 30 seconds.
    float deltaMinutesSave = 1.0f;
    // Set true to ask for a save in the next frame; the companion sets it back to false.
    EventDataBoolObject* forceSaveData = nullptr;
    // Run before every save.
    engine::EventList<> callBackBeforeSaveData;

private:
    bool _loaded = false;
};

} // namespace decant
