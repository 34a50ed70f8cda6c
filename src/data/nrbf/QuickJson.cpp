/*
 * Reads plain JSON in one recursive descent and sends it to a JsonEvents, declining with false
 * whatever it does not handle itself. Value looks at one character and hands over to Container,
 * String, Literal or Number, each of which moves the shared position _at past what it read. Texts
 * and floats are passed as views, into the input where possible and otherwise into _decoded, so a
 * receiver must copy what it keeps. Events go out while reading, so some may already have been
 * given when a later step declines.
 */
#include "data/nrbf/QuickJson.h"

#include "data/nrbf/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace decant::nrbf {
namespace {

using Type = JsonScalar::Type;

// Recursive descent over the text; each step is false when it declines.
class QuickReader {
public:
    QuickReader(std::string_view text, JsonEvents& events) : _text(text), _events(events) {}

    bool Run() {
        SkipSpace();
        if (!Value(0)) return false;
        SkipSpace();
        // Anything but blanks after the value declines the whole text, though all its events have
        // been given by then.
        return _at == _text.size();
    }

private:
    // The end of the text reads as a zero character, which no step accepts, so callers need no
    // bounds check of their own.
    char Peek() const { return _at < _text.size() ? _text[_at] : '\0'; }
    bool IsDigit() const { return Peek() >= '0' && Peek() <= '9'; }

    void SkipSpace() {
        while (_at < _text.size() &&
               (_text[_at] == ' ' || _text[_at] == '\n' || _text[_at] == '\r' || _text[_at] == '\t'))
            ++_at;
    }

    // Expects blanks to be skipped already. `depth` is the number of containers around this value.
    bool Value(std::size_t depth) {
        switch (Peek()) {
        case '{':
            return Container(depth, Type::Object);
        case '[':
            return Container(depth, Type::Array);
        case '"': {
            JsonScalar scalar;
            scalar.type = Type::String;
            if (!String(scalar.text)) return false;
            _events.Scalar(scalar);
            return true;
        }
        case 't':
            return Literal("true", Type::Bool, true);
        case 'f':
            return Literal("false", Type::Bool, false);
        case 'n':
            return Literal("null", Type::Null, false);
        default:
            return Number();
        }
    }

    bool Literal(std::string_view word, Type type, bool value) {
        if (_text.substr(_at, word.size()) != word) return false;
        _at += word.size();
        JsonScalar scalar;
        scalar.type = type;
        scalar.boolean = value;
        _events.Scalar(scalar);
        return true;
    }

    // The general parser's bound, left to it to report.
    bool Container(std::size_t depth, Type type) {
        // Depth starts at 0, so 64 nested containers are read and the 65th is declined, the same
        // bound as in EventAdapter.
        if (depth >= kMaxJsonDepth) return false;
        const char close = type == Type::Object ? '}' : ']';
        ++_at;
        _events.Open(type);
        SkipSpace();
        if (Peek() == close) {
            ++_at;
            _events.Close();
            return true;
        }
        for (;;) {
            if (type == Type::Object && !Key()) return false;
            if (!Value(depth + 1)) return false;
            SkipSpace();
            if (Peek() == close) {
                ++_at;
                _events.Close();
                return true;
            }
            if (Peek() != ',') return false;
            ++_at;
            // After a comma the loop demands another member or element, so a trailing comma
            // declines: Key wants a quote, and Number finds no digit in a closing bracket.
            SkipSpace();
        }
    }

    bool Key() {
        std::string_view name;
        if (Peek() != '"' || !String(name)) return false;
        // The name may be a view of _decoded, so it is handed on before the member's value can
        // overwrite that buffer.
        _events.Key(name);
        SkipSpace();
        if (Peek() != ':') return false;
        ++_at;
        SkipSpace();
        return true;
    }

    // A text without escapes is a view of the input; one with escapes is decoded into _decoded.
    bool String(std::string_view& out) {
        // Steps over the opening quote, which the callers have checked is there.
        const std::size_t start = ++_at;
        bool escaped = false;
        while (_at < _text.size()) {
            const auto byte = static_cast<unsigned char>(_text[_at]);
            if (byte == '"') {
                out = escaped ? std::string_view(_decoded) : _text.substr(start, _at - start);
                ++_at;
                return true;
            }
            // JSON wants control characters escaped, so a raw line break inside a text declines.
            if (byte < 0x20) return false;
            if (byte == '\\') {
                // At the first escape the plain run so far is copied; from then on every piece is
                // appended. For ab\ncd, "ab" is copied, then the line break, c and d are added.
                if (!escaped) _decoded.assign(_text.substr(start, _at - start));
                escaped = true;
                if (!Escape()) return false;
                // Escape has already moved _at past the whole escape.
                continue;
            }
            std::size_t length = 1;
            if (byte >= 0x80) {
                char32_t codePoint = 0;
                // Takes a multi-byte character as a whole, so malformed UTF-8 is declined rather
                // than passed on.
                length = DecodeUtf8(_text.substr(_at), codePoint);
                if (length == 0) return false;
            }
            if (escaped) _decoded.append(_text.substr(_at, length));
            _at += length;
        }
        return false;
    }

    bool Escape() {
        // Needs a character after the backslash. Both are consumed before the switch, so
        // CodePointEscape starts at the first hex digit.
        if (_at + 1 >= _text.size()) return false;
        const char code = _text[_at + 1];
        _at += 2;
        switch (code) {
        case '"':
        case '\\':
        case '/':
            _decoded += code;
            return true;
        case 'b':
            _decoded += '\b';
            return true;
        case 'f':
            _decoded += '\f';
            return true;
        case 'n':
            _decoded += '\n';
            return true;
        case 'r':
            _decoded += '\r';
            return true;
        case 't':
            _decoded += '\t';
            return true;
        case 'u':
            return CodePointEscape();
        default:
            return false;
        }
    }

    // \uXXXX, a surrogate only as the first of a pair.
    bool CodePointEscape() {
        char32_t unit = 0;
        if (!Hex4(unit)) return false;
        // The second half of a pair may not come first.
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            char32_t low = 0;
            if (_text.substr(_at, 2) != "\\u") return false;
            _at += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(_decoded, unit);
        return true;
    }

    bool Hex4(char32_t& value) {
        if (_at + 4 > _text.size()) return false;
        unsigned number = 0;
        const char* begin = _text.data() + _at;
        const auto result = std::from_chars(begin, begin + 4, number, 16);
        // from_chars stops quietly at the first character that is no hex digit, so the end pointer
        // must show that all four were used.
        if (result.ec != std::errc() || result.ptr != begin + 4 || *begin == '+' || *begin == '-')
            return false;
        value = number;
        _at += 4;
        return true;
    }

    bool Digits() {
        if (!IsDigit()) return false;
        while (IsDigit())
            ++_at;
        return true;
    }

    // JSON's number grammar; integers past 64 bits and floats the parser would not take as
    // written are left to it.
    bool Number() {
        const std::size_t start = _at;
        const bool negative = Peek() == '-';
        if (negative) ++_at;
        // A leading zero stands alone: for 01 the number ends after the 0, and the caller then
        // declines at the 1.
        if (Peek() == '0')
            ++_at;
        else if (!Digits())
            return false;
        bool isFloat = false;
        if (Peek() == '.') {
            ++_at;
            if (!Digits()) return false;
            isFloat = true;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++_at;
            if (Peek() == '+' || Peek() == '-') ++_at;
            if (!Digits()) return false;
            isFloat = true;
        }
        const char* begin = _text.data() + start;
        const char* end = _text.data() + _at;
        JsonScalar scalar;
        std::from_chars_result result{};
        if (isFloat) {
            // Converted only to learn whether the number fits a double; the receiver gets the
            // written text. For 1e999 from_chars reports a range error, and the check below
            // declines.
            double value = 0;
            result = std::from_chars(begin, end, value);
            if (!std::isfinite(value)) return false;
            scalar.type = Type::Float;
            scalar.text = std::string_view(begin, static_cast<std::size_t>(end - begin));
        } else if (negative) {
            // Negative numbers go out as Integer and the others as Unsigned, as the general parser
            // does, so values up to 18446744073709551615 keep all their digits.
            result = std::from_chars(begin, end, scalar.integer);
            scalar.type = Type::Integer;
        } else {
            result = std::from_chars(begin, end, scalar.unsignedInteger);
            scalar.type = Type::Unsigned;
        }
        // The conversion must use exactly the characters the grammar accepted; an integer too
        // large for 64 bits ends here as well.
        if (result.ec != std::errc() || result.ptr != end) return false;
        _events.Scalar(scalar);
        return true;
    }

    std::string_view _text;
    JsonEvents& _events;
    // Never passes the end of _text, which the substr calls rely on.
    std::size_t _at = 0;
    // Reused by each text with escapes, so a view of it lasts only until the next such text.
    std::string _decoded;
};

} // namespace

// False means declined, not that the text is malformed. Events already given are not taken back,
// so reading the same text again with ReadJson needs a receiver in its starting state.
bool ReadQuickJson(std::string_view text, JsonEvents& events) {
    return QuickReader(text, events).Run();
}

} // namespace decant::nrbf
