#pragma once
// A saved 32-bit integer (the level index, help counters).

#include "data/AbstractSavedDataObject.h"

#include <cstdint>

namespace decant {

class SavedDataIntObject : public AbstractSavedDataObject<std::int32_t> {
public:
    using AbstractSavedDataObject::AbstractSavedDataObject;

    // Value <- value + Value, wrapping around at 32 bits; one read and one assignment.
    void AddInt(std::int32_t value) {
        // Added as unsigned: signed overflow would be undefined, unsigned wraps as wanted.
        const auto sum = static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(Value());
        SetValue(static_cast<std::int32_t>(sum));
    }
};

} // namespace decant
