// Line break opportunities.

#include "engine/text/LineBreaks.h"

#include <hb.h>
#include <memory>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

namespace engine {
namespace {

hb_script_t ScriptOf(char32_t c) {
    static hb_unicode_funcs_t* const funcs = hb_unicode_funcs_get_default();
    return hb_unicode_script(funcs, c);
}

// Characters that may sit at either side of a break between them, as in Chinese and Japanese.
bool BreaksAround(char32_t c) {
    const hb_script_t script = ScriptOf(c);
    if (script == HB_SCRIPT_HAN || script == HB_SCRIPT_HIRAGANA || script == HB_SCRIPT_KATAKANA) return true;
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF60);
}

// A line never starts with these: closing brackets, commas and stops, small kana, the long vowel.
bool MayNotStartLine(char32_t c) {
    switch (c) {
    case U'、':
    case U'。':
    case U'，':
    case U'．':
    case U'：':
    case U'；':
    case U'？':
    case U'！':
    case U'）':
    case U'」':
    case U'』':
    case U'】':
    case U'〕':
    case U'〉':
    case U'》':
    case U'ー':
    case U'ぁ':
    case U'ぃ':
    case U'ぅ':
    case U'ぇ':
    case U'ぉ':
    case U'っ':
    case U'ゃ':
    case U'ゅ':
    case U'ょ':
    case U'ァ':
    case U'ィ':
    case U'ゥ':
    case U'ェ':
    case U'ォ':
    case U'ッ':
    case U'ャ':
    case U'ュ':
    case U'ョ':
    case U'・':
    case U')':
    case U']':
    case U'}':
    case U',':
    case U'.':
    case U'!':
    case U'?':
    case U':':
    case U';':
    case U'%':
        return true;
    default:
        return false;
    }
}

// A line never ends with these: opening brackets.
bool MayNotEndLine(char32_t c) {
    switch (c) {
    case U'（':
    case U'「':
    case U'『':
    case U'【':
    case U'〔':
    case U'〈':
    case U'《':
    case U'(':
    case U'[':
    case U'{':
        return true;
    default:
        return false;
    }
}

bool IsThai(char32_t c) {
    return c >= 0x0E00 && c <= 0x0E7F;
}

struct ThaiBreakerDeleter {
    void operator()(ThBrk* breaker) const { th_brk_delete(breaker); }
};

// One dictionary for the process: loading it takes far longer than a search.
ThBrk* ThaiBreaker() {
    static const std::unique_ptr<ThBrk, ThaiBreakerDeleter> breaker(th_brk_new(nullptr));
    return breaker.get();
}

void MarkThaiWordEnds(std::u32string_view text, std::vector<bool>& breaks) {
    // The dictionary is loaded at the first Thai text, so a game that shows none never reads it.
    ThBrk* breaker = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        if (!IsThai(text[start])) {
            ++start;
            continue;
        }
        if (breaker == nullptr) breaker = ThaiBreaker();
        if (breaker == nullptr) return;
        std::size_t end = start;
        while (end < text.size() && IsThai(text[end]))
            ++end;
        const std::wstring span(text.begin() + static_cast<std::ptrdiff_t>(start),
                                text.begin() + static_cast<std::ptrdiff_t>(end));
        std::vector<int> positions(span.size() + 1);
        const int count = th_brk_wc_find_breaks(breaker, span.c_str(), positions.data(), positions.size());
        for (int k = 0; k < count; ++k) {
            const std::size_t at = start + static_cast<std::size_t>(positions[static_cast<std::size_t>(k)]);
            if (at > start && at < end) breaks[at] = true;
        }
        start = end;
    }
}

} // namespace

bool IsSpace(char32_t c) {
    // The no-break space is left out on purpose.
    return c == U' ' || c == U'\t' || c == 0x3000;
}

std::vector<bool> FindLineBreaks(std::u32string_view text) {
    std::vector<bool> breaks(text.size(), false);
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char32_t before = text[i - 1];
        const char32_t at = text[i];
        if (IsSpace(before) && !IsSpace(at)) {
            breaks[i] = true;
            continue;
        }
        if ((BreaksAround(before) || BreaksAround(at)) && !IsSpace(at) && !MayNotStartLine(at) &&
            !MayNotEndLine(before)) {
            breaks[i] = true;
        }
    }
    MarkThaiWordEnds(text, breaks);
    return breaks;
}

} // namespace engine
