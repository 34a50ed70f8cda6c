// Decoding authored UTF-8: a malformed byte becomes U+FFFD and the rest of the text is kept.

#include "engine/text/Utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(Utf8Test, DecodesAndReplacesOnlyWhatIsMalformed) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // A byte that belongs to no valid sequence gives one U+FFFD of its own: E0 B8 cut short at the
    // end gives two, the overlong E0 80 AF three, and F4 90 80 80, beyond the last code point,
    // four. Decoding goes on with the next byte, so the "!" and the "x" survive.
    const std::vector<Case> cases = {
        {"ASCII", "OK", U"OK"},
        {"two, three and four bytes", "\xC3\xA9\xE0\xB8\x81\xF0\x9F\x8D\xB7", U"\u00E9\u0E01\U0001F377"},
        {"a stray continuation byte", "a\x80z", U"a\uFFFDz"},
        {"a sequence cut short at the end", "ab\xE0\xB8", U"ab\uFFFD\uFFFD"},
        {"an overlong form", "\xE0\x80\xAF!", U"\uFFFD\uFFFD\uFFFD!"},
        {"a surrogate", "\xED\xA0\x80.", U"\uFFFD\uFFFD\uFFFD."},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"an impossible lead byte",
         "\xFF"
         "x",
         U"\uFFFDx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::DecodeUtf8(c.bytes), c.expected);
    }
}

} // namespace
