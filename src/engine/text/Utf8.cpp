// UTF-8 decoding with replacement of malformed sequences.

#include "engine/text/Utf8.h"

#include <cstdint>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int SequenceLength(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms, and leads above
    // 0xF4 because they would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool IsContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// Overlong forms, surrogates and values above U+10FFFF are malformed.
bool IsValid(char32_t c, int length) {
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (c > 0x10FFFF) return false;
    // Two-byte forms need no such test: the lowest lead, 0xC2, already gives 0x80.
    if (length == 3 && c < 0x800) return false;
    if (length == 4 && c < 0x10000) return false;
    return true;
}

} // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Each byte yields at most one code point, so this is enough.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        const int length = SequenceLength(lead);
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        if (length == 1) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The shift leaves the lead's payload bits: 0x0F for length 3. E2 82 AC then builds up
        // 0x2, 0x82 and 0x20AC.
        char32_t c = lead & (0x7F >> length);
        bool good = true;
        for (int k = 1; k < length && good; ++k) {
            const auto byte = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
            good = IsContinuation(byte);
            c = (c << 6) | (byte & 0x3F);
        }
        if (!good || !IsValid(c, length)) {
            out.push_back(kReplacement);
            // Only the lead is passed over, so good bytes after it survive: E2 41 42 gives U+FFFD,
            // "A", "B".
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

} // namespace engine
