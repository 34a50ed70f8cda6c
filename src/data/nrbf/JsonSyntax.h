#pragma once
// The JSON syntax of the save's JSON form, apart from what its members mean: one pass over the
// text that hands each value to a JsonEvents as it is read (no tree is built), keeping the written
// text of non-integer numbers (the runtime parses those its own way, not as the JSON parser
// would), and texts printed with the reference reader's escapes.

#include "engine/core/Result.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace decant::nrbf {

// One scalar JSON value, or the kind of a container met where a scalar was wanted (its contents
// are then not kept). `text` views the parser's buffer: it is valid during the event only.
struct JsonScalar {
    enum class Type { Null, Bool, Integer, Unsigned, Float, String, Object, Array };
    Type type = Type::Null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    std::string_view text; // String, and the written form of a Float
};

// The stand-in for a container of that type.
inline JsonScalar JsonContainer(JsonScalar::Type type) {
    JsonScalar scalar;
    scalar.type = type;
    return scalar;
}

// The integer `value` is when it is one that fits Integer; nothing for anything else (a number
// written with a fraction or an exponent included).
template <typename Integer> std::optional<Integer> JsonInteger(const JsonScalar& value) {
    using Limits = std::numeric_limits<Integer>;
    if (value.type == JsonScalar::Type::Integer) {
        if (value.integer < static_cast<std::int64_t>(Limits::min())) return std::nullopt;
        if (value.integer >= 0 && static_cast<std::uint64_t>(value.integer) > Limits::max())
            return std::nullopt;
        return static_cast<Integer>(value.integer);
    }
    if (value.type == JsonScalar::Type::Unsigned) {
        if (value.unsignedInteger > Limits::max()) return std::nullopt;
        return static_cast<Integer>(value.unsignedInteger);
    }
    return std::nullopt;
}

// What a JSON text holds, in reading order. An object's member is its Key, then its value.
class JsonEvents {
public:
    virtual ~JsonEvents() = default;
    virtual void Scalar(const JsonScalar& value) = 0;
    virtual void Open(JsonScalar::Type container) = 0; // Object or Array
    virtual void Key(std::string_view name) = 0;
    virtual void Close() = 0;
};

// Nesting past kMaxJsonDepth is refused: the form itself never nests deeper than five, and a
// bound keeps hostile input from costing more than its length.
constexpr std::size_t kMaxJsonDepth = 64;

// Reads the whole text into `events`, or says where and why it is no JSON. Events already given
// stand even when the text turns out broken further on.
engine::Result<void> ReadJson(std::string_view text, JsonEvents& events);

// Appends UTF-8 `text` as a JSON string, escaped as the reference reader escapes: ", \, \n, \r,
// \t, other control characters, U+007F and U+2028/U+2029 as escapes, everything else raw.
void AppendJsonString(std::string& out, std::string_view text);

} // namespace decant::nrbf
