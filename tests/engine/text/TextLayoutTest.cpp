// Laying texts out: right-to-left order, digits inside it, wrapping (spaces, ideographs, Thai word
// ends), alignment, shrinking to fit, line spacing and the cache.

#include "SharedTextEngine.h"
#include "engine/core/Log.h"
#include "engine/text/TextEngine.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>
#include <vector>

namespace {

using decant::test::SharedTextEngine;
using engine::GlyphQuad;
using engine::TextLayout;
using engine::TextStyle;

// The default of 40 is the size the checks below are written against, such as a shrunk font
// staying under 40 or a line gap above 40, so a new default would break them.
TextStyle Style(std::string language, float size = 40.0f) {
    TextStyle style;
    style.language = std::move(language);
    style.fontSize = size;
    return style;
}

// Finds the quad by the index of its character in code points, not by its place in the list. A
// character that draws nothing, such as a space, gives nullptr. The pointer leads into the
// layout's own vector, so the caller must hold on to the layout while using it.
const GlyphQuad* QuadOf(const TextLayout& layout, int character) {
    for (const GlyphQuad& quad : layout.quads) {
        if (quad.character == character) return &quad;
    }
    return nullptr;
}

// An empty layout leaves the huge starting value in place, as it does in the three functions
// below, so their results only mean something for text with a visible glyph.
float Left(const TextLayout& layout) {
    float left = 1e9f;
    for (const GlyphQuad& quad : layout.quads)
        left = std::min(left, quad.rect.x);
    return left;
}
float Right(const TextLayout& layout) {
    float right = -1e9f;
    for (const GlyphQuad& quad : layout.quads)
        right = std::max(right, quad.rect.x + quad.rect.width);
    return right;
}
// Here y grows upwards: the lowest edge is the smallest y, and Top adds the height to reach the
// upper one. The vertical alignment checks rely on this, with bottom-aligned ink close to 0 and
// top-aligned ink close to the box height.
float Bottom(const TextLayout& layout) {
    float bottom = 1e9f;
    for (const GlyphQuad& quad : layout.quads)
        bottom = std::min(bottom, quad.rect.y);
    return bottom;
}
float Top(const TextLayout& layout) {
    float top = -1e9f;
    for (const GlyphQuad& quad : layout.quads)
        top = std::max(top, quad.rect.y + quad.rect.height);
    return top;
}

TEST(TextLayoutTest, RightToLeftWordsStartAtTheRightAndRunLeftwards) {
    struct Case {
        const char* name;
        std::string text;
        const char* language;
        int wordStart; // code points [wordStart, wordEnd) are the right-to-left word
        int wordEnd;
    };
    // Indices count code points, not bytes: "Decant: " takes 0 to 7, so the five Arabic letters
    // after it are 8 to 12 and the range ends at 13.
    const std::vector<Case> cases = {
        {"Hebrew", "שלום", "he", 0, 4},
        {"Arabic", "مرحبا", "ar", 0, 5},
        {"Arabic after Latin", "Decant: مرحبا", "ar", 8, 13},
        {"Arabic before Latin in an Arabic paragraph", "مرحبا Decant", "ar", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = SharedTextEngine().Layout(c.text, {1000, 200}, Style(c.language));
        std::vector<const GlyphQuad*> word;
        std::vector<const GlyphQuad*> others;
        for (const GlyphQuad& quad : layout->quads) {
            const bool inWord = quad.character >= c.wordStart && quad.character < c.wordEnd;
            (inWord ? word : others).push_back(&quad);
        }
        std::sort(word.begin(), word.end(), [](auto* a, auto* b) { return a->character < b->character; });
        // Three is a lower bound and not the letter count, so a face may join letters into fewer
        // glyphs. It also keeps word.back() valid below and stops the loop from passing with
        // nothing to compare.
        ASSERT_GE(word.size(), 3u);
        // In logical order the glyphs move right to left: the first character is the rightmost.
        for (std::size_t i = 1; i < word.size(); ++i) {
            EXPECT_LT(word[i]->rect.x, word[i - 1]->rect.x) << "character " << word[i]->character;
        }
        // The Latin text stands left of the word: after it in a left-to-right paragraph, and
        // after it, read leftwards, in a right-to-left one. Inside itself it runs left to right.
        std::sort(others.begin(), others.end(), [](auto* a, auto* b) { return a->character < b->character; });
        for (std::size_t i = 0; i < others.size(); ++i) {
            // The last character of the word is its leftmost glyph, as the loop above has checked,
            // so being left of it means being left of the whole word.
            EXPECT_LT(others[i]->rect.x, word.back()->rect.x);
            if (i > 0) {
                EXPECT_GT(others[i]->rect.x, others[i - 1]->rect.x);
            }
        }
    }
}

TEST(TextLayoutTest, DigitsInsideRightToLeftTextRunLeftToRight) {
    struct Case {
        const char* name;
        std::u32string text;
        const char* language;
    };
    // "the number 2026 here" and "year 2026 good"; the digits are characters 6 to 9 and 4 to 7.
    const std::vector<Case> cases = {
        {"Arabic", U"العدد 2026 هنا", "ar"},
        {"Hebrew", U"שנה 2026 טובה", "he"},
        {"Arabic-Indic digits", U"العدد ٢٠٢٦ هنا", "ar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string utf8;
        for (char32_t ch : c.text) {
            // A small encoder keeps the table in code points, where the digits' indices are plain.
            if (ch < 0x80) {
                utf8 += static_cast<char>(ch);
            } else if (ch < 0x800) {
                utf8 += static_cast<char>(0xC0 | (ch >> 6));
                utf8 += static_cast<char>(0x80 | (ch & 0x3F));
            } else {
                // Three bytes are the longest form written here, so the table has to keep to code
                // points up to U+FFFF.
                utf8 += static_cast<char>(0xE0 | (ch >> 12));
                utf8 += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
                utf8 += static_cast<char>(0x80 | (ch & 0x3F));
            }
        }
        // Both spellings of the year begin with a two, either ASCII or Arabic-Indic, so the first
        // match of either is the start of the number: 6 in the Arabic texts, 4 in the Hebrew one.
        const int firstDigit = static_cast<int>(c.text.find_first_of(U"2٢"));
        const auto layout = SharedTextEngine().Layout(utf8, {1000, 200}, Style(c.language));
        std::vector<const GlyphQuad*> digits;
        for (int i = firstDigit; i < firstDigit + 4; ++i) {
            const GlyphQuad* quad = QuadOf(*layout, i);
            ASSERT_NE(quad, nullptr) << "digit " << i;
            digits.push_back(quad);
        }
        for (std::size_t i = 1; i < digits.size(); ++i)
            EXPECT_GT(digits[i]->rect.x, digits[i - 1]->rect.x);
        // The word before the number, read first, stands to its right; the word after, to its left.
        const GlyphQuad* firstWord = QuadOf(*layout, 0);
        const GlyphQuad* lastWord = QuadOf(*layout, static_cast<int>(c.text.size()) - 1);
        ASSERT_NE(firstWord, nullptr);
        ASSERT_NE(lastWord, nullptr);
        // Since x rises through the digits, back() is the rightmost and front() the leftmost, so
        // these two comparisons clear the whole number and not just one digit.
        EXPECT_GT(firstWord->rect.x, digits.back()->rect.x);
        EXPECT_LT(lastWord->rect.x, digits.front()->rect.x);
    }
}

// The box widths of most cases come from text measured at run time, so they do not depend on the
// exact metrics of the face. Each case starts from the same English style at size 40, changes what
// it is about, and hands the layout with its box to its own check.
TEST(TextLayoutTest, WrapsAlignsAndShrinksInsideItsBox) {
    engine::TextEngine& text = SharedTextEngine();
    const std::string sentence = "Pour every colour home";
    const float full = text.Layout(sentence, {5000, 200}, Style("en"))->lines.at(0).width;
    const float threeWords = text.Layout("Pour every colour", {5000, 200}, Style("en"))->lines.at(0).width;
    ASSERT_GT(full, threeWords);

    struct Case {
        const char* name;
        engine::Vec2 box;
        std::function<void(TextStyle&)> style;
        // A negative count means the number of lines is left unchecked.
        int lines;
        std::function<void(const TextLayout&, engine::Vec2)> check;
    };
    const float wide = full + 20.0f;
    const float narrow = threeWords + 10.0f; // "Pour every colour" fits, with "home" it does not
    const std::vector<Case> cases = {
        {"fits on one line, left",
         {wide, 100},
         [](TextStyle&) {},
         1,
         [](const TextLayout& l, engine::Vec2) { EXPECT_LT(Left(l), 5.0f); }},
        {"wraps at spaces",
         {narrow, 300},
         [](TextStyle&) {},
         2,
         [&](const TextLayout& l, engine::Vec2 box) {
             EXPECT_EQ(l.lines[0].start, 0);
             EXPECT_EQ(l.lines[0].end, 17); // "Pour every colour", its trailing space left out
             EXPECT_EQ(l.lines[1].start, 18);
             for (const auto& line : l.lines)
                 EXPECT_LE(line.width, box.x);
         }},
        {"no wrap keeps one line",
         {narrow, 300},
         [](TextStyle& s) { s.wrap = false; },
         1,
         [](const TextLayout& l, engine::Vec2) { EXPECT_FALSE(l.fits); }},
        {"centred",
         {wide + 200, 100},
         [](TextStyle& s) { s.horizontal = engine::HorizontalAlignment::Center; },
         1,
         [](const TextLayout& l, engine::Vec2 box) {
             EXPECT_NEAR(0.5f * (Left(l) + Right(l)), 0.5f * box.x, 4.0f);
         }},
        {"right",
         {wide + 200, 100},
         [](TextStyle& s) { s.horizontal = engine::HorizontalAlignment::Right; },
         1,
         [](const TextLayout& l, engine::Vec2 box) { EXPECT_NEAR(Right(l), box.x, 5.0f); }},
        {"top",
         {wide, 400},
         [](TextStyle&) {},
         1,
         [](const TextLayout& l, engine::Vec2 box) { EXPECT_GT(Top(l), box.y - 20.0f); }},
        {"bottom",
         {wide, 400},
         [](TextStyle& s) { s.vertical = engine::VerticalAlignment::Bottom; },
         1,
         [](const TextLayout& l, engine::Vec2) { EXPECT_LT(Bottom(l), 20.0f); }},
        {"middle",
         {wide, 400},
         [](TextStyle& s) { s.vertical = engine::VerticalAlignment::Middle; },
         1,
         [](const TextLayout& l, engine::Vec2 box) {
             EXPECT_NEAR(0.5f * (Top(l) + Bottom(l)), 0.5f * box.y, 12.0f);
         }},
        {"shrinks to one line",
         {full * 0.5f, 45},
         [](TextStyle& s) { s.minFontSize = 10.0f; },
         1,
         [](const TextLayout& l, engine::Vec2 box) {
             // Width grows roughly with the font size, so half the room calls for about half of
             // 40. A size near 20 is well above the minimum of 10, so the floor is not what stops
             // the shrinking.
             EXPECT_TRUE(l.fits);
             EXPECT_LT(l.fontSize, 40.0f);
             EXPECT_GE(l.fontSize, 10.0f);
             EXPECT_FLOAT_EQ(l.fontSize, std::round(l.fontSize)); // whole atlas pixels
             EXPECT_GE(Left(l), -1.0f);
             EXPECT_LE(Right(l), box.x + 1.0f);
         }},
        {"shrinks in whole pixels of a canvas drawn twice its size",
         {full * 0.5f, 45},
         [](TextStyle& s) {
             // With two pixels to a unit, whole pixels allow half units: 19.5 is fine because it
             // is 39 pixels. The check therefore doubles the size before rounding it.
             s.minFontSize = 10.0f;
             s.pixelsPerUnit = 2.0f;
         },
         1,
         [](const TextLayout& l, engine::Vec2 box) {
             EXPECT_TRUE(l.fits);
             EXPECT_FLOAT_EQ(l.fontSize * 2.0f, std::round(l.fontSize * 2.0f));
             EXPECT_LE(Right(l), box.x + 1.0f);
         }},
        {"shrinks no further than its minimum",
         {40, 20},
         [](TextStyle& s) { s.minFontSize = 30.0f; },
         -1,
         [](const TextLayout& l, engine::Vec2) {
             // The box of 40 by 20 cannot hold the sentence at 30, so the size stops at the
             // minimum and the layout reports that it does not fit.
             EXPECT_FALSE(l.fits);
             EXPECT_FLOAT_EQ(l.fontSize, 30.0f);
         }},
        {"too big without shrinking keeps its size",
         {full * 0.5f, 45},
         [](TextStyle&) {},
         -1,
         [](const TextLayout& l, engine::Vec2) {
             EXPECT_FALSE(l.fits);
             EXPECT_FLOAT_EQ(l.fontSize, 40.0f);
         }},
        {"right-to-left paragraph aligned left starts at the right",
         {1000, 100},
         [](TextStyle& s) { s.language = "he"; },
         1,
         [](const TextLayout& l, engine::Vec2 box) { EXPECT_NEAR(Right(l), box.x, 5.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style = Style("en");
        c.style(style);
        // The language also picks the text. Only the last case asks for Hebrew; it leaves the
        // horizontal alignment alone, so its ink at the right edge comes from the paragraph's
        // direction.
        const std::string string = style.language == "he" ? "שלום עולם" : sentence;
        const auto layout = text.Layout(string, c.box, style);
        if (c.lines >= 0) {
            EXPECT_EQ(layout->lineCount, c.lines);
        }
        ASSERT_EQ(layout->lines.size(), static_cast<std::size_t>(layout->lineCount));
        c.check(*layout, c.box);
    }
}

TEST(TextLayoutTest, LineSpacingScalesTheDistanceBetweenBaselines) {
    const auto baselineGap = [](float spacing) {
        TextStyle style = Style("en");
        style.lineSpacing = spacing;
        const auto layout = SharedTextEngine().Layout("Tall\nTall", {500, 1000}, style);
        EXPECT_EQ(layout->lineCount, 2);
        // Characters 0 to 3 are the first word and 4 is the break, so 5 is the T of the second
        // line. Measuring the same letter twice cancels its own offset from the baseline, and
        // because y grows upwards the upper line minus the lower one is positive.
        return QuadOf(*layout, 0)->rect.y - QuadOf(*layout, 5)->rect.y;
    };
    const float single = baselineGap(1.0f);
    EXPECT_GT(single, 40.0f);
    EXPECT_NEAR(baselineGap(2.0f), 2.0f * single, 0.5f);
}

// Asks libthai directly for the break positions, as a reference to hold the layout against. Thai
// letters take one wchar_t each, so the positions are code point indices like the line starts of a
// layout. Passing nullptr makes libthai use its default dictionary.
std::set<int> ThaiWordEnds(const std::wstring& text) {
    ThBrk* breaker = th_brk_new(nullptr);
    std::vector<int> positions(text.size() + 1);
    const int count = th_brk_wc_find_breaks(breaker, text.c_str(), positions.data(), positions.size());
    th_brk_delete(breaker);
    // Only the first count entries were filled in. A negative count is raised to 0 and gives an
    // empty set, which the caller's size check reports.
    return {positions.begin(), positions.begin() + std::max(count, 0)};
}

TEST(TextLayoutTest, ThaiWrapsOnlyWhereAWordEnds) {
    // "Thai is a beautiful language with a long history", written without spaces as Thai is.
    const std::string text = "ภาษาไทยเป็นภาษาที่สวยงามและมีประวัติศาสตร์ยาวนาน";
    // Both copies of the sentence must stay identical, or the indices from libthai and from the
    // layout no longer describe the same text.
    const std::wstring wide = L"ภาษาไทยเป็นภาษาที่สวยงามและมีประวัติศาสตร์ยาวนาน";
    const std::set<int> wordEnds = ThaiWordEnds(wide);
    ASSERT_GE(wordEnds.size(), 6u) << "libthai found no words: is its dictionary (libthai-data) installed?";
    // Every box is wider than the longest word, so no word has to be cut.
    for (float width : {230.0f, 300.0f, 380.0f}) {
        SCOPED_TRACE(width);
        const auto layout = SharedTextEngine().Layout(text, {width, 1000}, Style("th", 32));
        ASSERT_GE(layout->lineCount, 2);
        for (std::size_t k = 1; k < layout->lines.size(); ++k) {
            EXPECT_TRUE(wordEnds.count(layout->lines[k].start))
                << "line " << k << " starts mid-word at " << layout->lines[k].start;
        }
        for (const auto& line : layout->lines)
            EXPECT_LE(line.width, width);
    }
}

TEST(TextLayoutTest, JapaneseWrapsBetweenCharactersButNotBeforeAStop) {
    // "Sort the colours into the bottles. When every bottle holds one colour, you win."
    const std::u32string text = U"色をびんに分けてください。すべてのびんが一色になれば、あなたの勝ちです。";
    std::string utf8;
    for (char32_t ch : text) {
        // Kana, ideographs and the stops used here lie between U+0800 and U+FFFF, so the
        // three-byte form is enough: the stop U+3002 becomes E3 80 82. An ASCII letter or digit
        // added to the text would need a shorter form.
        utf8 += static_cast<char>(0xE0 | (ch >> 12));
        utf8 += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (ch & 0x3F));
    }
    // At size 32 a full-width character takes about 32 units, which puts some 5, 7 or 10 on a
    // line. With 5 or 7, filling each line to the brim would start one at index 35, the final
    // stop, so the character before it has to move down with it.
    for (float width : {170.0f, 250.0f, 333.0f}) {
        SCOPED_TRACE(width);
        const auto layout = SharedTextEngine().Layout(utf8, {width, 2000}, Style("ja", 32));
        EXPECT_GE(layout->lineCount, 3);
        for (const auto& line : layout->lines) {
            EXPECT_LE(line.width, width);
            // Line starts are code point indices and so index the UTF-32 text directly.
            EXPECT_NE(text[static_cast<std::size_t>(line.start)], U'。');
            EXPECT_NE(text[static_cast<std::size_t>(line.start)], U'、');
        }
    }
}

// The engine is shared between the tests, so its counters may already hold earlier work. They are
// therefore read after the first layout, and their change from there on is what is checked.
TEST(TextLayoutTest, AnUnchangedTextIsNeitherLaidOutNorRasterisedAgain) {
    engine::TextEngine& text = SharedTextEngine();
    const std::string string = "Cached: 日本語 مرحبا ภาษาไทย";
    const auto first = text.Layout(string, {600, 200}, Style("ja", 37));
    const auto rasterised = text.Rasterisations();
    const auto laidOut = text.Layouts();
    EXPECT_GT(rasterised, 0u);

    const auto second = text.Layout(string, {600, 200}, Style("ja", 37));
    // The two handles themselves are compared, so the cached layout has to come back, not an equal
    // copy made again.
    EXPECT_EQ(second, first);
    EXPECT_EQ(text.Rasterisations(), rasterised);
    EXPECT_EQ(text.Layouts(), laidOut);

    // Another box lays out again, but the glyphs at that size are already in the atlas.
    text.Layout(string, {300, 400}, Style("ja", 37));
    EXPECT_EQ(text.Layouts(), laidOut + 1);
    EXPECT_EQ(text.Rasterisations(), rasterised);
    // Another size needs its own glyphs.
    text.Layout(string, {600, 200}, Style("ja", 38));
    EXPECT_GT(text.Rasterisations(), rasterised);
}

TEST(TextLayoutTest, OddInputsLayOutWithoutLosingOrRepeatingACharacter) {
    struct Case {
        const char* name;
        std::string text;
        engine::Vec2 box;
        std::size_t quads; // visible glyphs expected
        int lines;
    };
    // A carriage return with its line feed is one break, so the third case holds two breaks and
    // three empty lines, and an empty text still has one line. In a box of no size each line takes
    // one glyph, which gives "Pour" four lines. The literal after \xFF is split because B is a hex
    // digit and would become part of the escape.
    const std::vector<Case> cases = {
        {"empty", "", {300, 100}, 0, 1},
        {"spaces only", "     ", {300, 100}, 0, 1},
        {"hard breaks only", "\n\r\n", {300, 100}, 0, 3},
        {"a word wider than the box is cut", "Watercolours", {60, 1000}, 12, -1},
        {"a box of no size", "Pour", {0, 0}, 4, 4},
        {"a malformed byte is drawn as a replacement",
         "A\xFF"
         "B",
         {300, 100},
         3,
         1},
        {"trailing break", "Undo\n", {300, 200}, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = SharedTextEngine().Layout(c.text, c.box, Style("en"));
        EXPECT_EQ(layout->quads.size(), c.quads);
        if (c.lines >= 0) {
            EXPECT_EQ(layout->lineCount, c.lines);
        }
        // insert reports false for an index already present, so a repeated character fails here,
        // while the quad count above catches a lost one.
        std::set<int> seen;
        for (const GlyphQuad& quad : layout->quads)
            EXPECT_TRUE(seen.insert(quad.character).second);
        if (c.lines < 0) {
            EXPECT_GT(layout->lineCount, 1);
            // Cut at glyph edges: every line but a lone glyph fits the box.
            for (const auto& line : layout->lines) {
                if (line.end - line.start > 1) {
                    EXPECT_LE(line.width, c.box.x);
                }
            }
        }
    }
}

TEST(TextLayoutTest, ScriptsWithTallFacesShrinkOnlyAsFarAsTheirInkNeeds) {
    // A one-line label box: the Latin label fits at its size. The Arabic face declares a line almost
    // twice as tall as the Latin one, but its letters need far less.
    struct Case {
        const char* name;
        const char* text;
        const char* language;
    };
    const std::vector<Case> cases = {
        {"Latin", "Undo", "en"},
        {"Arabic", "تراجع", "ar"},
        {"Thai", "เลิกทำ", "th"},
        {"Japanese", "元に戻す", "ja"},
    };
    const engine::Vec2 box{300, 60};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style = Style(c.language);
        style.minFontSize = 10.0f;
        style.vertical = engine::VerticalAlignment::Middle;
        const auto layout = SharedTextEngine().Layout(c.text, box, style);
        EXPECT_TRUE(layout->fits);
        // The size may drop from 40 by a tenth at most. Fitting the declared line height of a tall
        // face into 60 units could cost more than that, while its ink does not need it.
        EXPECT_GE(layout->fontSize, 36.0f);
        // And the ink is still inside the box.
        EXPECT_GE(Bottom(*layout), -1.0f);
        EXPECT_LE(Top(*layout), box.y + 1.0f);
    }
}

} // namespace
