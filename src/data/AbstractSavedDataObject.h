#pragma once
// A value asset whose value lives in a key/value storage under DataKey(): until its first
// assignment in a run every read asks the storage (which stores defaultValue under the key when it
// has nothing), and every assignment writes the storage after all listeners have run. The storage
// only marks the change in memory; the file is written by the storage's own saves.
//
// DataKey() is dataKey, or the asset's own name when dataKey is empty. Several objects may share a
// key: while unassigned they all read the same entry. An unresolvable sourceData logs the
// reference's error and the object behaves as an unsaved value (reads give defaultValue).

#include "data/AbstractEventData.h"
#include "data/DataKind.h"
#include "data/IDataStorage.h"
#include "data/InterfaceObject.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

#include <cstdint>
#include <optional>
#include <string>

namespace decant {

template <typename T> class AbstractSavedDataObject : public AbstractEventData<T> {
public:
    using AbstractEventData<T>::AbstractEventData;

    std::string DataKey() const { return dataKey.empty() ? this->Name() : dataKey; }

    T GetDefaultValue() const override {
        IDataStorage* storage = sourceData.Value();
        if (storage == nullptr) return this->defaultValue;
        return storage->template GetData<T>(DataKey(), this->defaultValue);
    }

    // Writes the current value to the log at information level.
    void DebugValue() const { engine::Log::Info(*this, "{0}", this->GetValueString()); }

    // The storage that holds the value.
    InterfaceObject<IDataStorage> sourceData;
    // The key under which the value is stored; may be empty.
    std::string dataKey;
    // OnValueChanged under the name saved values are known by: the very same event.
    engine::Event<T>& OnDataChanged = this->OnValueChanged;

protected:
    void CustomOnValueChanged(const T& value) override {
        if (IDataStorage* storage = sourceData.Value())
            storage->SetData(DataKey(), DataKindOf<T>::ToValue(value));
    }
};

// The kinds are compiled once, in AbstractSavedDataObject.cpp.
extern template class AbstractSavedDataObject<bool>;
extern template class AbstractSavedDataObject<std::int32_t>;
extern template class AbstractSavedDataObject<std::int64_t>;
extern template class AbstractSavedDataObject<float>;
extern template class AbstractSavedDataObject<double>;
extern template class AbstractSavedDataObject<std::optional<std::string>>;
extern template class AbstractSavedDataObject<SerializedColor>;

} // namespace decant
