#pragma once
// The saved record: one dictionary from text keys to values. Two records may share one dictionary
// (a storage that took over an older storage's data): a change made through either shows in both.
// How a typed read answers is the concrete record's business (DataDict).

#include "data/DataDictionary.h"
#include "data/DataKind.h"
#include "data/DataValue.h"

#include <memory>
#include <string>

namespace decant {

class AbstractDataDict {
public:
    AbstractDataDict() = default;
    virtual ~AbstractDataDict() = default;
    AbstractDataDict(const AbstractDataDict&) = delete;
    AbstractDataDict& operator=(const AbstractDataDict&) = delete;

    // Inserts or replaces the entry.
    void SetData(const std::string& key, DataValue data);
    // A missing key is no error.
    void DeleteData(const std::string& key);
    void ClearData();

    // The value under dataKey as T; see GetDataAs.
    template <typename T> T GetData(const std::string& dataKey, const T& defaultValue) {
        using Kind = DataKindOf<T>;
        return Kind::FromValue(GetDataAs(dataKey, Kind::ToValue(defaultValue), Kind::kind));
    }
    // A DataValue of `kind` (Null where the kind allows it). A missing key gets defaultValue,
    // which must be of that kind.
    virtual DataValue GetDataAs(const std::string& dataKey, const DataValue& defaultValue, DataKind kind) = 0;

    DataDictionary& Dict() { return *_dict; }
    const DataDictionary& Dict() const { return *_dict; }
    const std::shared_ptr<DataDictionary>& SharedDict() const { return _dict; }
    // From now on this record works on `dict`, shared with whoever else holds it.
    void ShareDict(std::shared_ptr<DataDictionary> dict);

protected:
    std::shared_ptr<DataDictionary> _dict = std::make_shared<DataDictionary>();
};

} // namespace decant
