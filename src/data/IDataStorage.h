#pragma once
// The key/value storage every saved value and the storage bridge talk to. Reads never fail for a
// missing key: the reader's default is stored under the key and returned. Main thread only.

#include "data/DataKind.h"
#include "data/DataValue.h"

#include <string>

namespace decant {

class AbstractDataDict;

class IDataStorage {
public:
    virtual ~IDataStorage() = default;

    // Writes the data to its file if forced or changed since the last write.
    virtual void SaveData(bool forceSave) = 0;
    // Makes sure the data is loaded.
    virtual void LoadData() = 0;
    // Empties the data and deletes its file.
    virtual void DeleteAllData() = 0;
    virtual void DeleteData(const std::string& key) = 0;
    // The typed read behind GetData: a DataValue of `kind` (or Null where the kind allows it).
    virtual DataValue GetDataAs(const std::string& dataKey, const DataValue& defaultValue, DataKind kind) = 0;
    virtual void SetData(const std::string& key, DataValue data) = 0;
    // Whether data is loaded or its file exists.
    virtual bool IsDataExisted() const = 0;
    // Takes over the data of another storage (shared, not copied).
    virtual void CloneData(IDataStorage& oldVersionValue) = 0;
    // The dictionary record itself; nullptr when there is none to give.
    virtual AbstractDataDict* GetDataDict() = 0;

    // The value under dataKey converted to T (DataDict.h says how), or defaultValue, stored under
    // the key, when there is none.
    template <typename T> T GetData(const std::string& dataKey, const T& defaultValue) {
        using Kind = DataKindOf<T>;
        return Kind::FromValue(GetDataAs(dataKey, Kind::ToValue(defaultValue), Kind::kind));
    }
};

} // namespace decant
