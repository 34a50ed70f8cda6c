#pragma once
// A saved 64-bit float.

#include "data/AbstractSavedDataObject.h"

namespace decant {

class SavedDataDoubleObject : public AbstractSavedDataObject<double> {
public:
    using AbstractSavedDataObject::AbstractSavedDataObject;
};

} // namespace decant
