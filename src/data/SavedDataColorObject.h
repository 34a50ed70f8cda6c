#pragma once
// A saved colour record. The record has no members, so all it keeps is that an entry exists.

#include "data/AbstractSavedDataObject.h"
#include "data/DataValue.h"

namespace decant {

class SavedDataColorObject : public AbstractSavedDataObject<SerializedColor> {
public:
    using AbstractSavedDataObject::AbstractSavedDataObject;
};

} // namespace decant
