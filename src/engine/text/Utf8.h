#pragma once
// UTF-8 to code points for the text stack. Authored texts come from files, so a bad byte must not
// lose the rest of the line: each one becomes U+FFFD and decoding goes on.

#include <string>
#include <string_view>

namespace engine {

std::u32string DecodeUtf8(std::string_view text);

} // namespace engine
