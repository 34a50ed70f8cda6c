/*
 * Wraps one parsed document in small handles that share ownership of it and point at one node
 * each. Parse builds the tree once; navigation from a handle yields further handles carrying the
 * same shared pointer, so a child outlives the handle it came from. A step that finds nothing
 * lands on a shared null node rather than a null pointer, which lets lookups be chained without
 * checks. Typed reads test the node's kind before asking the library for its value, because a
 * mismatched get would throw.
 */
#include "engine/platform/Json.h"

#include "engine/core/Log.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine::json {
namespace {

using Node = nlohmann::ordered_json;

// Every handle without a real node points here, so _node is never a null pointer and can be
// dereferenced unchecked. It needs no owner because it lives as long as the program.
const Node& NullNode() {
    static const Node null;
    return null;
}

template <typename Int> std::optional<Int> WholeNumber(const Node& node) {
    // Unsigned comes first because is_number_integer is also true for unsigned nodes, and reading
    // one above the int64 range as signed would wrap. For int, 2147483647 passes and 2147483648
    // gives nothing.
    if (node.is_number_unsigned()) {
        const auto value = node.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return std::nullopt;
        return static_cast<Int>(value);
    }
    if (node.is_number_integer()) {
        const auto value = node.get<std::int64_t>();
        if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) {
            return std::nullopt;
        }
        return static_cast<Int>(value);
    }
    if (node.is_number_float()) {
        const double value = node.get<double>();
        // 3.0 goes on to the range check, 3.5 does not; the cast below is defined only for values
        // that fit, so both tests must precede it. For int64 the upper bound is 2^63, since max()
        // already rounds up to that as a double.
        if (!std::isfinite(value) || std::trunc(value) != value) return std::nullopt;
        // The upper bound is exclusive: max() + 1 is a power of two and so exact as a double.
        const double upper = static_cast<double>(std::numeric_limits<Int>::max()) + 1.0;
        if (value < static_cast<double>(std::numeric_limits<Int>::min()) || value >= upper)
            return std::nullopt;
        return static_cast<Int>(value);
    }
    return std::nullopt;
}

} // namespace

Value::Value() : _node(&NullNode()) {
}

Value::Value(std::shared_ptr<const Node> document, const Node* node)
    : _document(std::move(document)), _node(node ? node : &NullNode()) {
}

bool Value::IsNull() const {
    return _node->is_null();
}
bool Value::IsBool() const {
    return _node->is_boolean();
}
bool Value::IsNumber() const {
    return _node->is_number();
}
bool Value::IsInteger() const {
    return _node->is_number_integer();
}
bool Value::IsString() const {
    return _node->is_string();
}
bool Value::IsArray() const {
    return _node->is_array();
}
bool Value::IsObject() const {
    return _node->is_object();
}

std::size_t Value::Size() const {
    return IsArray() || IsObject() ? _node->size() : 0;
}

Value Value::At(std::size_t index) const {
    if (index >= Size()) return Value();
    if (IsArray()) return Child(&(*_node)[index]);
    // Iterators over an object cannot jump, so this steps member by member and costs time in
    // proportion to the index; Children suits a full walk better.
    auto member = _node->begin();
    std::advance(member, static_cast<std::ptrdiff_t>(index));
    return Child(&member.value());
}

Value Value::Member(std::string_view name) const {
    if (!IsObject()) return Value();
    const auto member = _node->find(name);
    if (member == _node->end()) return Value();
    return Child(&member.value());
}

bool Value::HasMember(std::string_view name) const {
    return IsObject() && _node->contains(name);
}

std::optional<std::vector<Value>> Value::AsArray() const {
    if (!IsArray()) return std::nullopt;
    return Children();
}

std::vector<Value> Value::Children() const {
    std::vector<Value> children;
    if (!IsArray() && !IsObject()) return children;
    children.reserve(_node->size());
    for (auto it = _node->begin(); it != _node->end(); ++it)
        children.push_back(Child(&it.value()));
    return children;
}

std::vector<std::string> Value::MemberNames() const {
    std::vector<std::string> names;
    if (!IsObject()) return names;
    names.reserve(_node->size());
    for (auto it = _node->begin(); it != _node->end(); ++it)
        names.push_back(it.key());
    return names;
}

std::optional<int> Value::AsInt() const {
    return WholeNumber<int>(*_node);
}
std::optional<std::int64_t> Value::AsInt64() const {
    return WholeNumber<std::int64_t>(*_node);
}

std::optional<double> Value::AsNumber() const {
    if (!IsNumber()) return std::nullopt;
    // Integers beyond 2^53 may be rounded here.
    return _node->get<double>();
}

std::optional<std::string> Value::AsString() const {
    if (!IsString()) return std::nullopt;
    return _node->get<std::string>();
}

std::optional<bool> Value::AsBool() const {
    if (!IsBool()) return std::nullopt;
    return _node->get<bool>();
}

std::string Value::StringOr(std::string fallback) const {
    if (!IsString()) return fallback;
    return _node->get<std::string>();
}

std::string Value::Dump() const {
    // Parsed text is valid UTF-8, so the strict handler never fires; replace keeps Dump from throwing.
    return _node->dump(-1, ' ', false, Node::error_handler_t::replace);
}

std::optional<Value> Parse(std::string_view text, std::string_view source) {
    try {
        auto document = std::make_shared<const Node>(Node::parse(text.begin(), text.end()));
        // The raw pointer is taken before the move empties document; it stays valid because the
        // tree itself does not move, only its ownership.
        const Node* root = document.get();
        return Value(std::move(document), root);
    } catch (const nlohmann::json::exception& error) {
        // Drop the library's "[json.exception.parse_error.101] " tag; the rest names the position.
        std::string_view message = error.what();
        if (const std::size_t tagEnd = message.find("] ");
            message.starts_with('[') && tagEnd != message.npos) {
            message.remove_prefix(tagEnd + 2);
        }
        Log::Warning("Json", "Cannot parse {0}: {1}", source, message);
        return std::nullopt;
    }
}

} // namespace engine::json
