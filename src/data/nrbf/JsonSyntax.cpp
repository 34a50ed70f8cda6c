#include "data/nrbf/JsonSyntax.h"

#include "data/nrbf/Utf8.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

namespace decant::nrbf {
namespace {

// Builds JsonNodes from the parser's events.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return Add(JsonNode{}); }
    bool boolean(bool value) override {
        JsonNode node;
        node.type = JsonNode::Type::Bool;
        node.boolean = value;
        return Add(std::move(node));
    }
    bool number_integer(number_integer_t value) override {
        JsonNode node;
        node.type = JsonNode::Type::Integer;
        node.integer = value;
        return Add(std::move(node));
    }
    bool number_unsigned(number_unsigned_t value) override {
        JsonNode node;
        node.type = JsonNode::Type::Unsigned;
        node.unsignedInteger = value;
        return Add(std::move(node));
    }
    bool number_float(number_float_t, const string_t& text) override {
        JsonNode node;
        node.type = JsonNode::Type::Float;
        node.text = text;
        return Add(std::move(node));
    }
    bool string(string_t& value) override {
        JsonNode node;
        node.type = JsonNode::Type::String;
        node.text = std::move(value);
        return Add(std::move(node));
    }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return Open(JsonNode::Type::Object); }
    bool key(string_t& value) override {
        _keys.back() = std::move(value);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(JsonNode::Type::Array); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        _error = "byte " + std::to_string(position) + ": " + error.what();
        return false;
    }

    JsonNode& Root() { return _root; }
    const std::string& Error() const { return _error; }

private:
    bool Open(JsonNode::Type type) {
        if (_open.size() >= kMaxJsonDepth) {
            _error = "the JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        JsonNode node;
        node.type = type;
        _open.push_back(std::move(node));
        _keys.emplace_back();
        return true;
    }
    bool Close() {
        JsonNode node = std::move(_open.back());
        _open.pop_back();
        _keys.pop_back();
        return Add(std::move(node));
    }
    bool Add(JsonNode node) {
        if (_open.empty()) {
            _root = std::move(node);
            return true;
        }
        JsonNode& parent = _open.back();
        if (parent.type == JsonNode::Type::Array) {
            parent.items.push_back(std::move(node));
        } else {
            parent.memberNames.push_back(_keys.back());
            parent.memberValues.push_back(std::move(node));
        }
        return true;
    }

    JsonNode _root;
    std::vector<JsonNode> _open;
    std::vector<std::string> _keys;
    std::string _error;
};

void AppendEscape(std::string& out, unsigned codeUnit) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", codeUnit);
    out += buffer;
}

// Appends the well-formed sequence at the start of `text`; gives the bytes it took.
std::size_t AppendMultiByte(std::string& out, std::string_view text) {
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(text, codePoint);
    if (length == 0) {
        out += "\\ufffd"; // cannot come from a save: texts are checked when read
        return 1;
    }
    if (codePoint == 0x2028 || codePoint == 0x2029)
        AppendEscape(out, static_cast<unsigned>(codePoint));
    else
        out.append(text.substr(0, length));
    return length;
}

void AppendAscii(std::string& out, unsigned char byte) {
    switch (byte) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        if (byte < 0x20 || byte == 0x7F)
            AppendEscape(out, byte);
        else
            out += static_cast<char>(byte);
    }
}

} // namespace

const JsonNode* JsonNode::Member(std::string_view name) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == name) return &memberValues[i];
    return nullptr;
}

engine::Result<JsonNode> ParseJsonTree(std::string_view text) {
    TreeBuilder builder;
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &builder))
        return engine::Error{builder.Error().empty() ? "the text is not JSON" : builder.Error()};
    return std::move(builder.Root());
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            i += AppendMultiByte(out, text.substr(i));
            continue;
        }
        AppendAscii(out, byte);
        ++i;
    }
    out += '"';
}

} // namespace decant::nrbf
