#pragma once
// UTF-8 checks and encoding for the save format's text. The format's reader refuses ill-formed
// UTF-8 (overlong forms, encoded surrogates, values past U+10FFFF, cut sequences) instead of
// replacing it, so a text that passes here reads the same everywhere.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace decant::nrbf {

bool IsValidUtf8(std::string_view text);

// The length of the well-formed sequence at the start of `text` and its code point; 0 when the
// start is no well-formed sequence (or `text` is empty).
std::size_t DecodeUtf8(std::string_view text, char32_t& codePoint);

// Appends the UTF-8 form of a code point (a surrogate is appended as its three-byte form).
void AppendUtf8(std::string& out, char32_t codePoint);

} // namespace decant::nrbf
