#pragma once
// A saved 32-bit float.

#include "data/AbstractSavedDataObject.h"

namespace decant {

class SavedDataFloatObject : public AbstractSavedDataObject<float> {
public:
    using AbstractSavedDataObject::AbstractSavedDataObject;

    void SetFloat(float value) { SetValue(value); }
    // One read and one assignment.
    void AddFloat(float bonus) { SetValue(Value() + bonus); }
};

} // namespace decant
