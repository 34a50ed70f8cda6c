#pragma once
// A saved switch (sound, music, vibration, "already rated").

#include "data/AbstractSavedDataObject.h"

namespace decant {

class SavedDataBoolObject : public AbstractSavedDataObject<bool> {
public:
    using AbstractSavedDataObject::AbstractSavedDataObject;

    // One read and one assignment: the events are raised and the storage written once.
    void InvertValue() { SetValue(!Value()); }
};

} // namespace decant
