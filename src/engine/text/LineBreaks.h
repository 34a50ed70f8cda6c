#pragma once
// Where a line may end: after spaces, between ideographs and kana (but not before closing or after
// opening punctuation), and inside Thai, which writes no spaces between words, where libthai's
// dictionary says a word ends. A hard line break is handled apart, by splitting paragraphs.

#include <string_view>
#include <vector>

namespace engine {

// One flag per character: true when a line may start at that character. The first is false.
std::vector<bool> FindLineBreaks(std::u32string_view text);

bool IsSpace(char32_t c);

} // namespace engine
