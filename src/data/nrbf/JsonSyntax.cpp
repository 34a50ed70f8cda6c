/*
 * Bridges nlohmann's event parser to JsonEvents and, separately, prints texts as JSON strings.
 * ReadJson runs the parser over an EventAdapter, which passes values, keys and brackets on as they
 * come; a callback that returns false stops the parse, and the message left in _error becomes the
 * result's error. AppendJsonString walks its text from the front, giving ASCII bytes to
 * AppendAscii and whole UTF-8 sequences to AppendMultiByte.
 */
#include "data/nrbf/JsonSyntax.h"

#include "data/nrbf/Utf8.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

namespace decant::nrbf {
namespace {

// Hands the parser's events on as JsonEvents, and bounds the nesting.
class EventAdapter : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit EventAdapter(JsonEvents& events) : _events(events) {}

    bool null() override { return Scalar(JsonScalar{}); }
    bool boolean(bool value) override {
        JsonScalar scalar;
        scalar.type = JsonScalar::Type::Bool;
        scalar.boolean = value;
        return Scalar(scalar);
    }
    bool number_integer(number_integer_t value) override {
        JsonScalar scalar;
        scalar.type = JsonScalar::Type::Integer;
        scalar.integer = value;
        return Scalar(scalar);
    }
    bool number_unsigned(number_unsigned_t value) override {
        JsonScalar scalar;
        scalar.type = JsonScalar::Type::Unsigned;
        scalar.unsignedInteger = value;
        return Scalar(scalar);
    }
    // Drops the parsed double and passes on the number as written, so 1.50 arrives as the text
    // "1.50". The view points at the parser's own string and ends with the call.
    bool number_float(number_float_t, const string_t& text) override {
        JsonScalar scalar;
        scalar.type = JsonScalar::Type::Float;
        scalar.text = text;
        return Scalar(scalar);
    }
    bool string(string_t& value) override {
        JsonScalar scalar;
        scalar.type = JsonScalar::Type::String;
        scalar.text = value;
        return Scalar(scalar);
    }
    // JSON text has no binary values; the library raises this event for its binary formats only.
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return Open(JsonScalar::Type::Object); }
    bool key(string_t& value) override {
        _events.Key(value);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(JsonScalar::Type::Array); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        _error = "byte " + std::to_string(position) + ": " + error.what();
        return false;
    }

    const std::string& Error() const { return _error; }

private:
    bool Scalar(const JsonScalar& scalar) {
        _events.Scalar(scalar);
        return true;
    }
    bool Open(JsonScalar::Type type) {
        // Checked before the event goes out, so a refused container is never opened for the
        // receiver. With a bound of 64, the 64th nested container still passes and the 65th stops
        // the parse.
        if (_depth >= kMaxJsonDepth) {
            _error = "the JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        ++_depth;
        _events.Open(type);
        return true;
    }
    bool Close() {
        --_depth;
        _events.Close();
        return true;
    }

    JsonEvents& _events;
    std::size_t _depth = 0;
    std::string _error;
};

void AppendEscape(std::string& out, unsigned codeUnit) {
    // Holds the six characters of an escape and the closing zero. Code units must stay within four
    // hex digits, or the text would be cut short.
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
        // Taking one byte keeps the caller's loop moving; the bytes after it are then tried
        // afresh.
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

engine::Result<void> ReadJson(std::string_view text, JsonEvents& events) {
    EventAdapter adapter(events);
    // False comes from a syntax error or from a callback that refused; both normally leave their
    // message in the adapter, and the fixed text covers an empty one.
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &adapter))
        return engine::Error{adapter.Error().empty() ? "the text is not JSON" : adapter.Error()};
    return {};
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            // Advances by the whole sequence, so its continuation bytes are never looked at on
            // their own.
            i += AppendMultiByte(out, text.substr(i));
            continue;
        }
        AppendAscii(out, byte);
        ++i;
    }
    out += '"';
}

} // namespace decant::nrbf
