#pragma once
// The game's JSON reader: parse a text once, then walk it with accessors that never throw.
// A missing element or member reads as null; a read of the wrong kind gives nothing (or the
// caller's default). Objects keep the order of their members as written, so "element 0" of an
// object is the value of its first member.

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json {

// One node of a parsed document. Cheap to copy; keeps the document alive.
class Value {
public:
    // A null value that belongs to no document.
    Value();

    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    // A number written without fraction or exponent.
    bool IsInteger() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;

    // Elements of an array or members of an object; 0 for anything else.
    std::size_t Size() const;
    // Element `index` of an array, or the value of member number `index` of an object; null when
    // out of range or not a container.
    Value At(std::size_t index) const;
    // The value of the first member called `name`; null when absent or not an object.
    Value Member(std::string_view name) const;
    bool HasMember(std::string_view name) const;

    // The elements of an array; nothing for anything else.
    std::optional<std::vector<Value>> AsArray() const;
    // Elements of an array or member values of an object, in order; empty for anything else.
    std::vector<Value> Children() const;
    // Member names of an object, in order; empty for anything else.
    std::vector<std::string> MemberNames() const;

    // Whole numbers only: an integer, or a floating number without a fraction (3.0), inside the
    // range of the type. Text is never converted.
    std::optional<int> AsInt() const;
    std::optional<std::int64_t> AsInt64() const;
    // Any number.
    std::optional<double> AsNumber() const;
    std::optional<std::string> AsString() const;
    std::optional<bool> AsBool() const;

    int IntOr(int fallback) const { return AsInt().value_or(fallback); }
    double NumberOr(double fallback) const { return AsNumber().value_or(fallback); }
    std::string StringOr(std::string fallback) const;
    bool BoolOr(bool fallback) const { return AsBool().value_or(fallback); }

    // Compact JSON text of this node.
    std::string Dump() const;
    // The underlying node, for the rare reader that needs more than this facade.
    const nlohmann::ordered_json& Raw() const { return *_node; }

private:
    friend std::optional<Value> Parse(std::string_view text, std::string_view source);
    Value(std::shared_ptr<const nlohmann::ordered_json> document, const nlohmann::ordered_json* node);
    Value Child(const nlohmann::ordered_json* node) const { return Value(_document, node); }

    std::shared_ptr<const nlohmann::ordered_json> _document;
    const nlohmann::ordered_json* _node;
};

// Parses a whole text (a leading UTF-8 byte order mark is allowed, trailing text is not).
// On an error, logs a warning naming `source` and the position, and gives nothing.
std::optional<Value> Parse(std::string_view text, std::string_view source = "JSON text");

} // namespace engine::json
