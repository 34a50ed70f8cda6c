#pragma once
// The JSON syntax of the save's JSON form, apart from what its members mean: a parsed tree that
// keeps the written text of non-integer numbers (the runtime parses those its own way, not as
// the JSON parser would), and texts printed with the reference reader's escapes.

#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace decant::nrbf {

// One parsed JSON value.
struct JsonNode {
    enum class Type { Null, Bool, Integer, Unsigned, Float, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    std::string text; // String, and the written form of a Float
    std::vector<JsonNode> items;
    // An object's members, in order (two lists: a pair would need JsonNode complete here).
    std::vector<std::string> memberNames;
    std::vector<JsonNode> memberValues;

    // The first member of that name; nothing for other types.
    const JsonNode* Member(std::string_view name) const;
};

// Nesting past kMaxJsonDepth is refused: the tree is freed recursively, and the form itself never
// nests deeper than five.
constexpr std::size_t kMaxJsonDepth = 64;

// The tree of one JSON text, or where and why it is no JSON.
engine::Result<JsonNode> ParseJsonTree(std::string_view text);

// Appends UTF-8 `text` as a JSON string, escaped as the reference reader escapes: ", \, \n, \r,
// \t, other control characters, U+007F and U+2028/U+2029 as escapes, everything else raw.
void AppendJsonString(std::string& out, std::string_view text);

} // namespace decant::nrbf
