#include "data/nrbf/SaveJson.h"

#include "data/nrbf/DecimalText.h"
#include "data/nrbf/FloatText.h"
#include "data/nrbf/NrbfTypes.h"
#include "data/nrbf/TimeText.h"
#include "data/nrbf/Utf8.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace decant::nrbf {
namespace {

constexpr std::string_view kSessionListType = "System.Collections.Generic.List`1[SessionData]";

// ---------------------------------------------------------------- printing

void AppendEscaped(std::string& out, std::string_view text) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            char32_t codePoint = 0;
            const std::size_t length = DecodeUtf8(text.substr(i), codePoint);
            if (length == 0) {
                out += "\\ufffd"; // cannot come from a save: texts are checked when read
                ++i;
                continue;
            }
            if (codePoint == 0x2028 || codePoint == 0x2029) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(codePoint));
                out += buffer;
            } else {
                out.append(text, i, length);
            }
            i += length;
            continue;
        }
        switch (byte) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", byte);
                out += buffer;
            } else {
                out += static_cast<char>(byte);
            }
        }
        ++i;
    }
    out += '"';
}

void AppendChar(std::string& out, char16_t unit) {
    // A lone surrogate has no UTF-8 form: it is printed as its escape.
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        char buffer[10];
        std::snprintf(buffer, sizeof buffer, "\"\\u%04x\"", static_cast<unsigned>(unit));
        out += buffer;
        return;
    }
    std::string utf8;
    AppendUtf8(utf8, unit);
    AppendEscaped(out, utf8);
}

template <typename Integer> void AppendInteger(std::string& out, Integer value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendHex(std::string& out, std::uint64_t bits, int digits) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "\"0x%0*llX\"", digits, static_cast<unsigned long long>(bits));
    out += buffer;
}

void AppendFloatText(std::string& out, double value, const std::string& text) {
    if (std::isnan(value) || std::isinf(value)) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += text;
    }
}

void AppendDateTime(std::string& out, const DateTime& time) {
    out += "{\"ticks\": ";
    AppendInteger(out, time.ticks);
    out += ", \"kind\": \"";
    out += time.kind == DateTimeKind::Utc     ? "Utc"
           : time.kind == DateTimeKind::Local ? "Local"
                                              : "Unspecified";
    out += "\", \"text\": \"";
    out += DateTimeText(time);
    out += "\"}";
}

void AppendTimeSpan(std::string& out, const TimeSpan& span) {
    out += "{\"ticks\": ";
    AppendInteger(out, span.ticks);
    out += ", \"text\": \"";
    out += TimeSpanText(span);
    out += "\"}";
}

void AppendValue(std::string& out, const DataValue& value) {
    out += "\"value\": ";
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Null>) {
                out += "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                out += v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, float>) {
                AppendFloatText(out, v, SingleText(v));
                out += ", \"bits\": ";
                AppendHex(out, std::bit_cast<std::uint32_t>(v), 8);
            } else if constexpr (std::is_same_v<T, double>) {
                AppendFloatText(out, v, DoubleText(v));
                out += ", \"bits\": ";
                AppendHex(out, std::bit_cast<std::uint64_t>(v), 16);
            } else if constexpr (std::is_integral_v<T>) {
                AppendInteger(out, v);
            } else if constexpr (std::is_same_v<T, Char16>) {
                AppendChar(out, v.value);
            } else if constexpr (std::is_same_v<T, Decimal>) {
                AppendEscaped(out, v.text);
            } else if constexpr (std::is_same_v<T, std::string>) {
                AppendEscaped(out, v);
            } else if constexpr (std::is_same_v<T, DateTime>) {
                AppendDateTime(out, v);
            } else if constexpr (std::is_same_v<T, TimeSpan>) {
                AppendTimeSpan(out, v);
            } else if constexpr (std::is_same_v<T, SerializedColor>) {
                out += "{}";
            } else if constexpr (std::is_same_v<T, std::shared_ptr<SessionList>>) {
                if (!v) {
                    out += "null";
                    return;
                }
                out += '[';
                for (std::size_t i = 0; i < v->size(); ++i) {
                    out += i == 0 ? "\n      " : ",\n      ";
                    const auto& session = (*v)[i];
                    if (!session) {
                        out += "null";
                        continue;
                    }
                    out += "{\"Time\": ";
                    AppendDateTime(out, session->Time);
                    out += ", \"Length\": ";
                    AppendTimeSpan(out, session->Length);
                    out += '}';
                }
                out += v->empty() ? "]" : "\n    ]";
            } else if constexpr (std::is_same_v<T, std::shared_ptr<Int32Array>>) {
                if (!v) {
                    out += "null";
                    return;
                }
                out += '[';
                for (std::size_t i = 0; i < v->size(); ++i) {
                    if (i > 0)
                        out += ", ";
                    AppendInteger(out, (*v)[i]);
                }
                out += ']';
            } else if constexpr (std::is_same_v<T, std::shared_ptr<StringArray>>) {
                if (!v) {
                    out += "null";
                    return;
                }
                out += '[';
                for (std::size_t i = 0; i < v->size(); ++i) {
                    if (i > 0)
                        out += ", ";
                    if ((*v)[i])
                        AppendEscaped(out, *(*v)[i]);
                    else
                        out += "null";
                }
                out += ']';
            } else {
                static_assert(sizeof(T) == 0, "every value kind is printed");
            }
        },
        value);
}

// ---------------------------------------------------------------- parsing

// A parsed JSON value that keeps the text of non-integer numbers, which the runtime parses in
// its own way.
struct Node {
    enum class Type { Null, Bool, Integer, Unsigned, Float, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    std::string text; // String, and the written form of a Float
    std::vector<Node> items;
    // An object's members, in order (two lists: a pair would need Node complete here).
    std::vector<std::string> memberNames;
    std::vector<Node> memberValues;

    const Node* Member(std::string_view name) const;
};

const Node* Node::Member(std::string_view name) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == name)
            return &memberValues[i];
    return nullptr;
}

// Builds Nodes from the parser's events; nesting past kMaxDepth is refused (the tree is freed
// recursively, and the form itself never nests deeper than five).
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    static constexpr std::size_t kMaxDepth = 64;

    bool null() override { return Add(Node{}); }
    bool boolean(bool value) override {
        Node node;
        node.type = Node::Type::Bool;
        node.boolean = value;
        return Add(std::move(node));
    }
    bool number_integer(number_integer_t value) override {
        Node node;
        node.type = Node::Type::Integer;
        node.integer = value;
        return Add(std::move(node));
    }
    bool number_unsigned(number_unsigned_t value) override {
        Node node;
        node.type = Node::Type::Unsigned;
        node.unsignedInteger = value;
        return Add(std::move(node));
    }
    bool number_float(number_float_t, const string_t& text) override {
        Node node;
        node.type = Node::Type::Float;
        node.text = text;
        return Add(std::move(node));
    }
    bool string(string_t& value) override {
        Node node;
        node.type = Node::Type::String;
        node.text = std::move(value);
        return Add(std::move(node));
    }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return Open(Node::Type::Object); }
    bool key(string_t& value) override {
        _keys.back() = std::move(value);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Node::Type::Array); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        _error = "byte " + std::to_string(position) + ": " + error.what();
        return false;
    }

    Node& Root() { return _root; }
    const std::string& Error() const { return _error; }

private:
    bool Open(Node::Type type) {
        if (_open.size() >= kMaxDepth) {
            _error = "the JSON nests deeper than " + std::to_string(kMaxDepth) + " levels";
            return false;
        }
        Node node;
        node.type = type;
        _open.push_back(std::move(node));
        _keys.emplace_back();
        return true;
    }
    bool Close() {
        Node node = std::move(_open.back());
        _open.pop_back();
        _keys.pop_back();
        return Add(std::move(node));
    }
    bool Add(Node node) {
        if (_open.empty()) {
            _root = std::move(node);
            return true;
        }
        Node& parent = _open.back();
        if (parent.type == Node::Type::Array) {
            parent.items.push_back(std::move(node));
        } else {
            parent.memberNames.push_back(_keys.back());
            parent.memberValues.push_back(std::move(node));
        }
        return true;
    }

    Node _root;
    std::vector<Node> _open;
    std::vector<std::string> _keys;
    std::string _error;
};

struct Failure {
    std::string message;
};

template <typename Integer> std::optional<Integer> ToInteger(const Node& node) {
    if (node.type == Node::Type::Integer) {
        if (node.integer < static_cast<std::int64_t>(std::numeric_limits<Integer>::min()))
            return std::nullopt;
        if (node.integer >= 0 &&
            static_cast<std::uint64_t>(node.integer) > std::numeric_limits<Integer>::max())
            return std::nullopt;
        return static_cast<Integer>(node.integer);
    }
    if (node.type == Node::Type::Unsigned) {
        if (node.unsignedInteger > std::numeric_limits<Integer>::max())
            return std::nullopt;
        return static_cast<Integer>(node.unsignedInteger);
    }
    return std::nullopt;
}

// The number's text as written, for the float parser.
std::optional<std::string> NumberText(const Node& node) {
    switch (node.type) {
    case Node::Type::Float:
        return node.text;
    case Node::Type::Integer:
        return std::to_string(node.integer);
    case Node::Type::Unsigned:
        return std::to_string(node.unsignedInteger);
    default:
        return std::nullopt;
    }
}

std::optional<std::uint64_t> HexBits(const Node& node, std::size_t maxDigits) {
    if (node.type != Node::Type::String)
        return std::nullopt;
    std::string_view text = node.text;
    if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    std::uint64_t bits = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), bits, 16);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return bits;
}

class ContentBuilder {
public:
    std::optional<Failure> Build(const Node& root, SaveContent& content);

private:
    std::optional<DataValue> Value(std::string_view type, const Node& entry, const Node& value);
    std::optional<DateTime> ToDateTime(const Node& node);
    std::optional<TimeSpan> ToTimeSpan(const Node& node);
    std::optional<DataValue> Fail(std::string message) {
        _failure = Failure{std::move(message)};
        return std::nullopt;
    }

    std::optional<Failure> _failure;
};

std::optional<Failure> ContentBuilder::Build(const Node& root, SaveContent& content) {
    if (root.type != Node::Type::Object)
        return Failure{"the JSON is not an object"};
    if (const Node* dict = root.Member("dict"); dict != nullptr && dict->type == Node::Type::Null) {
        content.dictIsNull = true;
        return std::nullopt;
    }
    const Node* entries = root.Member("entries");
    if (entries == nullptr || entries->type != Node::Type::Array)
        return Failure{"\"entries\" is missing or not an array"};
    std::unordered_set<std::string_view> keys;
    content.entries.reserve(entries->items.size());
    for (const Node& entry : entries->items) {
        if (entry.type != Node::Type::Object)
            return Failure{"an entry is not an object"};
        const Node* key = entry.Member("key");
        const Node* type = entry.Member("type");
        const Node* value = entry.Member("value");
        if (key == nullptr || key->type != Node::Type::String)
            return Failure{"an entry has no text \"key\""};
        if (type == nullptr || type->type != Node::Type::String)
            return Failure{"the entry \"" + key->text + "\" has no text \"type\""};
        if (value == nullptr)
            return Failure{"the entry \"" + key->text + "\" has no \"value\""};
        if (!keys.insert(key->text).second)
            return Failure{"the key \"" + key->text + "\" appears twice"};
        auto built = Value(type->text, entry, *value);
        if (!built)
            return Failure{"the entry \"" + key->text +
                           "\": " + _failure.value_or(Failure{"bad value"}).message};
        content.entries.emplace_back(key->text, std::move(*built));
    }
    return std::nullopt;
}

std::optional<DateTime> ContentBuilder::ToDateTime(const Node& node) {
    const Node* ticks = node.type == Node::Type::Object ? node.Member("ticks") : nullptr;
    const Node* kind = node.type == Node::Type::Object ? node.Member("kind") : nullptr;
    if (ticks == nullptr || kind == nullptr || kind->type != Node::Type::String)
        return std::nullopt;
    const auto count = ToInteger<std::int64_t>(*ticks);
    if (!count || *count < 0 || *count > kMaxDateTimeTicks)
        return std::nullopt;
    DateTime time;
    time.ticks = *count;
    if (kind->text == "Utc")
        time.kind = DateTimeKind::Utc;
    else if (kind->text == "Local")
        time.kind = DateTimeKind::Local;
    else if (kind->text == "Unspecified")
        time.kind = DateTimeKind::Unspecified;
    else
        return std::nullopt;
    return time;
}

std::optional<TimeSpan> ContentBuilder::ToTimeSpan(const Node& node) {
    const Node* ticks = node.type == Node::Type::Object ? node.Member("ticks") : nullptr;
    if (ticks == nullptr)
        return std::nullopt;
    const auto count = ToInteger<std::int64_t>(*ticks);
    if (!count)
        return std::nullopt;
    return TimeSpan{*count};
}

std::optional<DataValue> ContentBuilder::Value(std::string_view type, const Node& entry, const Node& value) {
    const auto integer = [&]<typename Integer>(Integer*) -> std::optional<DataValue> {
        const auto number = ToInteger<Integer>(value);
        if (!number)
            return Fail("the value is not an integer of the type's range");
        return DataValue{*number};
    };
    if (type == "null") {
        if (value.type != Node::Type::Null)
            return Fail("a null entry with a value");
        return DataValue{Null{}};
    }
    if (type == "System.Boolean") {
        if (value.type != Node::Type::Bool)
            return Fail("the value is not true or false");
        return DataValue{value.boolean};
    }
    if (type == "System.Byte")
        return integer(static_cast<std::uint8_t*>(nullptr));
    if (type == "System.SByte")
        return integer(static_cast<std::int8_t*>(nullptr));
    if (type == "System.Int16")
        return integer(static_cast<std::int16_t*>(nullptr));
    if (type == "System.UInt16")
        return integer(static_cast<std::uint16_t*>(nullptr));
    if (type == "System.Int32")
        return integer(static_cast<std::int32_t*>(nullptr));
    if (type == "System.UInt32")
        return integer(static_cast<std::uint32_t*>(nullptr));
    if (type == "System.Int64")
        return integer(static_cast<std::int64_t*>(nullptr));
    if (type == "System.UInt64")
        return integer(static_cast<std::uint64_t*>(nullptr));
    if (type == "System.Single" || type == "System.Double") {
        const bool single = type == "System.Single";
        if (const Node* bits = entry.Member("bits")) {
            const auto raw = HexBits(*bits, single ? 8 : 16);
            if (!raw)
                return Fail("\"bits\" is not a hex text of the float's size");
            if (single)
                return DataValue{std::bit_cast<float>(static_cast<std::uint32_t>(*raw))};
            return DataValue{std::bit_cast<double>(*raw)};
        }
        const auto text =
            value.type == Node::Type::String ? std::optional<std::string>(value.text) : NumberText(value);
        if (!text)
            return Fail("the value is not a number");
        if (single) {
            const auto number = ParseSingleText(*text);
            if (!number)
                return Fail("the value is not a float");
            return DataValue{*number};
        }
        const auto number = ParseDoubleText(*text);
        if (!number)
            return Fail("the value is not a double");
        return DataValue{*number};
    }
    if (type == "System.Char") {
        char32_t codePoint = 0;
        if (value.type != Node::Type::String || DecodeUtf8(value.text, codePoint) != value.text.size() ||
            value.text.empty() || codePoint > 0xFFFF)
            return Fail("a char must be one UTF-16 unit");
        return DataValue{Char16{static_cast<char16_t>(codePoint)}};
    }
    if (type == "System.Decimal") {
        const auto text = value.type == Node::Type::String ? CanonicalDecimal(value.text, DecimalStyle::Json)
                                                           : std::nullopt;
        if (!text)
            return Fail("the value is not a decimal text");
        return DataValue{Decimal{*text}};
    }
    if (type == "System.String") {
        if (value.type != Node::Type::String)
            return Fail("the value is not a text");
        return DataValue{value.text};
    }
    if (type == "System.DateTime") {
        const auto time = ToDateTime(value);
        if (!time)
            return Fail("the value is not a date-time with ticks and kind");
        return DataValue{*time};
    }
    if (type == "System.TimeSpan") {
        const auto span = ToTimeSpan(value);
        if (!span)
            return Fail("the value is not a time span with ticks");
        return DataValue{*span};
    }
    if (type == "SerializedColor")
        return DataValue{SerializedColor{}};
    if (type == kSessionListType) {
        if (value.type != Node::Type::Array)
            return Fail("the session list is not an array");
        auto list = std::make_shared<SessionList>();
        list->reserve(value.items.size());
        for (const Node& item : value.items) {
            if (item.type == Node::Type::Null) {
                list->emplace_back(std::nullopt);
                continue;
            }
            const Node* time = item.type == Node::Type::Object ? item.Member("Time") : nullptr;
            const Node* length = item.type == Node::Type::Object ? item.Member("Length") : nullptr;
            const auto start = time != nullptr ? ToDateTime(*time) : std::nullopt;
            const auto span = length != nullptr ? ToTimeSpan(*length) : std::nullopt;
            if (!start || !span)
                return Fail("a session lacks its Time or Length");
            list->emplace_back(SessionData{*start, *span});
        }
        return DataValue{list};
    }
    if (type == "System.Int32[]") {
        if (value.type != Node::Type::Array)
            return Fail("the value is not an array");
        auto numbers = std::make_shared<Int32Array>();
        numbers->reserve(value.items.size());
        for (const Node& item : value.items) {
            const auto number = ToInteger<std::int32_t>(item);
            if (!number)
                return Fail("an element is not a 32-bit integer");
            numbers->push_back(*number);
        }
        return DataValue{numbers};
    }
    if (type == "System.String[]") {
        if (value.type != Node::Type::Array)
            return Fail("the value is not an array");
        auto texts = std::make_shared<StringArray>();
        texts->reserve(value.items.size());
        for (const Node& item : value.items) {
            if (item.type == Node::Type::Null)
                texts->emplace_back(std::nullopt);
            else if (item.type == Node::Type::String)
                texts->emplace_back(item.text);
            else
                return Fail("an element is neither text nor null");
        }
        return DataValue{texts};
    }
    return Fail("the type \"" + std::string(type) + "\" is not one a save can hold");
}

} // namespace

std::string SaveJsonTypeName(const DataValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Null>)
                return "null";
            else if constexpr (std::is_same_v<T, bool>)
                return "System.Boolean";
            else if constexpr (std::is_same_v<T, std::uint8_t>)
                return "System.Byte";
            else if constexpr (std::is_same_v<T, std::int8_t>)
                return "System.SByte";
            else if constexpr (std::is_same_v<T, std::int16_t>)
                return "System.Int16";
            else if constexpr (std::is_same_v<T, std::uint16_t>)
                return "System.UInt16";
            else if constexpr (std::is_same_v<T, std::int32_t>)
                return "System.Int32";
            else if constexpr (std::is_same_v<T, std::uint32_t>)
                return "System.UInt32";
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return "System.Int64";
            else if constexpr (std::is_same_v<T, std::uint64_t>)
                return "System.UInt64";
            else if constexpr (std::is_same_v<T, float>)
                return "System.Single";
            else if constexpr (std::is_same_v<T, double>)
                return "System.Double";
            else if constexpr (std::is_same_v<T, Char16>)
                return "System.Char";
            else if constexpr (std::is_same_v<T, Decimal>)
                return "System.Decimal";
            else if constexpr (std::is_same_v<T, std::string>)
                return "System.String";
            else if constexpr (std::is_same_v<T, DateTime>)
                return "System.DateTime";
            else if constexpr (std::is_same_v<T, TimeSpan>)
                return "System.TimeSpan";
            else if constexpr (std::is_same_v<T, SerializedColor>)
                return "SerializedColor";
            else if constexpr (std::is_same_v<T, std::shared_ptr<SessionList>>)
                return v ? std::string(kSessionListType) : "null";
            else if constexpr (std::is_same_v<T, std::shared_ptr<Int32Array>>)
                return v ? "System.Int32[]" : "null";
            else if constexpr (std::is_same_v<T, std::shared_ptr<StringArray>>)
                return v ? "System.String[]" : "null";
            else
                static_assert(sizeof(T) == 0, "every value kind has a type name");
        },
        value);
}

std::string DumpSaveJson(const SaveContent& content) {
    std::string out = "{\n  \"root\": \"DataDict\",\n";
    if (content.dictIsNull) {
        out += "  \"count\": 0,\n  \"dict\": null,\n  \"entries\": []\n}\n";
        return out;
    }
    out += "  \"count\": ";
    AppendInteger(out, content.entries.size());
    out += ",\n  \"entries\": [";
    bool first = true;
    for (const auto& [key, value] : content.entries) {
        out += first ? "\n" : ",\n";
        first = false;
        out += "    {\"key\": ";
        AppendEscaped(out, key);
        out += ", \"type\": ";
        AppendEscaped(out, SaveJsonTypeName(value));
        out += ", ";
        AppendValue(out, value);
        out += '}';
    }
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

engine::Result<SaveContent> ParseSaveJson(std::string_view text) {
    TreeBuilder builder;
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &builder))
        return engine::Error{builder.Error().empty() ? "the text is not JSON" : builder.Error()};
    SaveContent content;
    if (auto failure = ContentBuilder().Build(builder.Root(), content))
        return engine::Error{std::move(failure->message)};
    return content;
}

} // namespace decant::nrbf
