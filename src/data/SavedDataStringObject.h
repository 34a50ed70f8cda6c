#pragma once
// A saved text; null text is an empty optional and is stored as null.

#include "data/AbstractSavedDataObject.h"

#include <optional>
#include <string>

namespace decant {

class SavedDataStringObject : public AbstractSavedDataObject<std::optional<std::string>> {
public:
    using AbstractSavedDataObject::AbstractSavedDataObject;
};

} // namespace decant
