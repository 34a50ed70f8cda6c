#pragma once
// The kinds a typed storage read can ask for, and how each C++ value type maps to a stored
// DataValue. A read of T always answers a DataValue of T's kind, or Null for the kinds that may be
// null (text and the session list), so FromValue() never has to convert.

#include "data/DataValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace decant {

enum class DataKind : std::uint8_t { Bool, Int32, Int64, UInt64, Float, Double, Text, Color, Sessions };

// Only the types specialised below can be read from or written to a storage.
template <typename T> struct DataKindOf;

template <typename T, DataKind K> struct PlainDataKind {
    static constexpr DataKind kind = K;
    // in_place_type keeps the kind exact: a bool never turns into an int, a float into a double.
    static DataValue ToValue(const T& value) { return DataValue(std::in_place_type<T>, value); }
    static T FromValue(const DataValue& value) {
        const T* held = std::get_if<T>(&value);
        return held ? *held : T{};
    }
};

template <> struct DataKindOf<bool> : PlainDataKind<bool, DataKind::Bool> {};
template <> struct DataKindOf<std::int32_t> : PlainDataKind<std::int32_t, DataKind::Int32> {};
template <> struct DataKindOf<std::int64_t> : PlainDataKind<std::int64_t, DataKind::Int64> {};
template <> struct DataKindOf<std::uint64_t> : PlainDataKind<std::uint64_t, DataKind::UInt64> {};
template <> struct DataKindOf<float> : PlainDataKind<float, DataKind::Float> {};
template <> struct DataKindOf<double> : PlainDataKind<double, DataKind::Double> {};
// The record has no members, so a stored null reads as the one value there is.
template <> struct DataKindOf<SerializedColor> : PlainDataKind<SerializedColor, DataKind::Color> {};

// Text may be null; null text is stored as Null.
template <> struct DataKindOf<std::optional<std::string>> {
    static constexpr DataKind kind = DataKind::Text;
    static DataValue ToValue(const std::optional<std::string>& value) {
        if (!value) return Null{};
        return DataValue(std::in_place_type<std::string>, *value);
    }
    static std::optional<std::string> FromValue(const DataValue& value) {
        if (const auto* text = std::get_if<std::string>(&value)) return *text;
        return std::nullopt;
    }
};

// The list is shared, not copied: changing it in place changes what the next save writes.
template <> struct DataKindOf<std::shared_ptr<SessionList>> {
    static constexpr DataKind kind = DataKind::Sessions;
    static DataValue ToValue(const std::shared_ptr<SessionList>& value) {
        if (!value) return Null{};
        return value;
    }
    static std::shared_ptr<SessionList> FromValue(const DataValue& value) {
        if (const auto* list = std::get_if<std::shared_ptr<SessionList>>(&value)) return *list;
        return nullptr;
    }
};

} // namespace decant
