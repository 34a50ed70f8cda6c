#pragma once
// The kinds of value a save can hold, one row each, in the order of DataValue's alternatives: the
// type name the JSON form gives the kind, the shorter name log lines use, its code in the stream
// when it is a primitive, and how the JSON form reads and prints it. Every place that names a kind
// (the JSON form, the writer, the decoder, the conversions) takes it from here.

#include "data/DataValue.h"
#include "data/nrbf/NrbfTypes.h"
#include "engine/core/Result.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace decant::nrbf {

struct JsonScalar;

// How the JSON form writes a kind's value, for the reader that follows it as it is parsed.
enum class JsonShape : std::uint8_t {
    Scalar,      // one scalar value
    Anything,    // whatever stands there means the kind's one value
    DateTime,    // {"ticks": integer, "kind": name}
    TimeSpan,    // {"ticks": integer}
    SessionList, // [{"Time": date-time, "Length": time span} or null, ...]
    Int32Array,  // [integer, ...]
    StringArray, // [text or null, ...]
};

// The position of T among DataValue's alternatives.
template <typename T, typename Variant> struct AlternativeIndex;
template <typename T, typename... Kinds> struct AlternativeIndex<T, std::variant<Kinds...>> {
    static constexpr std::size_t value = [] {
        constexpr bool matches[] = {std::is_same_v<T, Kinds>...};
        std::size_t index = 0;
        while (index < sizeof...(Kinds) && !matches[index])
            ++index;
        return index;
    }();
};
template <typename T> inline constexpr std::size_t kKindOf = AlternativeIndex<T, DataValue>::value;

struct SaveType {
    std::string_view name;    // "System.Int32": the JSON form's "type"; a primitive's or the colour
                              // record's class name in the stream too
    std::string_view logName; // "Int32"
    std::size_t kind;         // the DataValue alternative
    PrimitiveType primitive;  // PrimitiveType::None for texts, records and arrays
    JsonShape shape;
    // The value of a JSON entry of this type whose "value" is the scalar `value`, or a container
    // not of the kind's shape (a float's "bits" sit beside "value" in the entry: nullptr when the
    // entry has none), or why it is none.
    engine::Result<DataValue> (*read)(const JsonScalar& value, const JsonScalar* bits);
    // Appends what follows "value": in the entry (and a float's "bits" member).
    void (*print)(std::string& out, const DataValue& value);
};

// Every row, in DataValue's order.
std::span<const SaveType> SaveTypes();

// The row whose JSON "type" is `name`; nothing for other names.
const SaveType* FindSaveType(std::string_view name);

inline const SaveType& SaveTypeOf(const DataValue& value) {
    return SaveTypes()[value.index()];
}

// The date-time kind the JSON form names `name` ("Utc"); nothing for other names.
std::optional<DateTimeKind> DateTimeKindNamed(std::string_view name);

template <typename T> const SaveType& SaveTypeOf() {
    static_assert(kKindOf<T> < std::variant_size_v<DataValue>, "a kind a save can hold");
    return SaveTypes()[kKindOf<T>];
}

} // namespace decant::nrbf
