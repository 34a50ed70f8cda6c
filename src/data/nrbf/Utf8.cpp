/*
 * Decodes, checks and encodes UTF-8 one code point at a time. The validity check skips plain ASCII
 * in blocks and hands every other sequence to the decoder, so the rules for well-formed text live
 * in one place. The encoder is independent of both and does not check its input.
 */
#include "data/nrbf/Utf8.h"

namespace decant::nrbf {

std::size_t DecodeUtf8(std::string_view text, char32_t& codePoint) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    // The allowed range of the second byte. Narrowing it for certain leads rejects overlong forms,
    // surrogates and too large values before anything is decoded.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // overlong below U+0800
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // overlong below U+10000
        if (lead == 0xF4) high = 0x8F; // past U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    const std::uint8_t second = byte(1);
    if (second < low || second > high) return 0;
    // Keeps the lead's payload bits: 5, 4 or 3 for lengths 2, 3 and 4. E2 82 AC starts as 0x2,
    // grows to 0x82 and ends as 0x20AC.
    char32_t value = lead & (0xFF >> (length + 1));
    value = (value << 6) | (second & 0x3F);
    for (std::size_t i = 2; i < length; ++i) {
        const std::uint8_t next = byte(i);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // Set only on success; a refused sequence leaves the caller's value untouched.
    codePoint = value;
    return length;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII are the common case; take eight at a time.
        while (i + 8 <= text.size()) {
            std::uint64_t block = 0;
            for (std::size_t k = 0; k < 8; ++k)
                block |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(text[i + k])) << (8 * k);
            // A high bit marks a non-ASCII byte somewhere in the block; the single steps below
            // walk up to it.
            if ((block & 0x8080808080808080ull) != 0) break;
            i += 8;
        }
        // The block loop may have consumed the text exactly, and text[i] must not be read then.
        if (i >= text.size()) break;
        if (static_cast<std::uint8_t>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(text.substr(i), codePoint);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// U+FFFD takes the three-byte branch and becomes EF BF BD.
void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace decant::nrbf
