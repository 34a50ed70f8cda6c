#pragma once
// A saved 64-bit integer.

#include "data/AbstractSavedDataObject.h"

#include <cstdint>

namespace decant {

class SavedDataLongObject : public AbstractSavedDataObject<std::int64_t> {
public:
    using AbstractSavedDataObject::AbstractSavedDataObject;

    // Value <- value + Value, wrapping around at 64 bits; one read and one assignment.
    void AddLong(std::int64_t value) {
        // Added as unsigned: signed overflow would be undefined, unsigned wraps as wanted.
        const auto sum = static_cast<std::uint64_t>(value) + static_cast<std::uint64_t>(Value());
        SetValue(static_cast<std::int64_t>(sum));
    }
};

} // namespace decant
