#pragma once
// A value asset's current value with its kind kept: what GetObjectValue() hands to code that
// treats every value asset alike (the storage, debug views). Null text is an empty optional.

#include "data/DataValue.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace decant {

using EventDataValue = std::variant<bool, std::int32_t, std::int64_t, float, double,
                                    std::optional<std::string>, engine::Color, SerializedColor>;

// A value type that is not one of the kinds above supplies its own ToEventDataValue overload in
// namespace decant; overload resolution prefers it to this template.
template <typename T> EventDataValue ToEventDataValue(const T& value) {
    // in_place_type keeps the kind exact: a bool never turns into an int, a float into a double.
    return EventDataValue(std::in_place_type<T>, value);
}

} // namespace decant
