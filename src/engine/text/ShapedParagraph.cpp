// Bidirectional levels, runs and shaping of one paragraph.

#include "engine/text/ShapedParagraph.h"

#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/LineBreaks.h"

#include <algorithm>
#include <fribidi.h>
#include <hb.h>

namespace engine {
namespace {

bool IsNeutralScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Each character's script, with digits, spaces, punctuation and marks given the script of the text
// around them (the one before, or for a leading neutral the first one after), Latin when none.
std::vector<hb_script_t> ResolveScripts(std::u32string_view text) {
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        scripts[i] = hb_unicode_script(funcs, text[i]);
    hb_script_t first = HB_SCRIPT_LATIN;
    for (hb_script_t script : scripts) {
        if (!IsNeutralScript(script)) {
            first = script;
            break;
        }
    }
    hb_script_t current = first;
    for (hb_script_t& script : scripts) {
        if (IsNeutralScript(script)) {
            script = current;
        } else {
            current = script;
        }
    }
    return scripts;
}

std::string ScriptCode(hb_script_t script) {
    char code[5] = {};
    hb_tag_to_string(hb_script_to_iso15924_tag(script), code);
    return code;
}

std::vector<int> EmbeddingLevels(std::u32string_view text, bool& rightToLeft) {
    const auto length = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    fribidi_get_bidi_types(chars, length, types.data());
    fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    const FriBidiLevel result =
        fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data());
    rightToLeft = FRIBIDI_IS_RTL(direction);
    std::vector<int> out(text.size(), rightToLeft ? 1 : 0);
    if (result == 0) return out; // FriBidi failed: keep the paragraph's own direction
    // Levels run from 0 to 125, held in a signed char.
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<unsigned char>(levels[i]);
    return out;
}

// A character's face is its script's; a character that face lacks goes to the Latin face if that
// has it (Hebrew and Arabic faces carry no Latin digits, for one).
Font* FaceFor(char32_t c, hb_script_t script, std::string_view languageTag, FontLibrary& fonts) {
    Font* font = fonts.FontFor(ScriptCode(script), languageTag);
    if (font && font->HasGlyph(c)) return font;
    Font* latin = fonts.LatinFont();
    if (latin && latin->HasGlyph(c)) return latin;
    return font ? font : latin;
}

void ShapeRun(const ShapedParagraph& paragraph, ShapedRun& run, hb_script_t script, hb_language_t language) {
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole paragraph goes in as context, so joining at a run's edge is right; the clusters are
    // then character indices of the paragraph.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(paragraph.text.data()),
                        static_cast<int>(paragraph.text.size()), static_cast<unsigned>(run.start),
                        run.end - run.start);
    hb_buffer_set_direction(buffer, run.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, script);
    hb_buffer_set_language(buffer, language);
    hb_shape(run.font->Shaper(), buffer, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const float perUnit = 1.0f / static_cast<float>(run.font->UnitsPerEm());
    run.glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        run.glyphs.push_back({infos[i].codepoint, static_cast<int>(infos[i].cluster),
                              static_cast<float>(positions[i].x_advance) * perUnit,
                              static_cast<float>(positions[i].x_offset) * perUnit,
                              static_cast<float>(positions[i].y_offset) * perUnit});
    }
    hb_buffer_destroy(buffer);
}

// The extremes of the run's ink, from the glyphs' outline boxes (no rasterising needed).
void MeasureInk(const ShapedRun& run, float& top, float& bottom) {
    for (const ShapedGlyph& glyph : run.glyphs) {
        const auto ink = run.font->InkExtents(glyph.index);
        if (!ink) continue;
        top = std::max(top, glyph.yOffset + ink->first);
        bottom = std::min(bottom, glyph.yOffset + ink->second);
    }
}

} // namespace

ShapedParagraph ShapedParagraph::Shape(std::u32string_view text, std::string_view languageTag,
                                       FontLibrary& fonts) {
    ShapedParagraph paragraph;
    paragraph.text = std::u32string(text);
    const std::size_t length = text.size();
    paragraph.advances.assign(length, 0.0f);
    paragraph.clusterStart.assign(length, false);
    paragraph.breakBefore = FindLineBreaks(text);
    if (length == 0) return paragraph;

    const std::vector<int> levels = EmbeddingLevels(text, paragraph.rightToLeft);
    const std::vector<hb_script_t> scripts = ResolveScripts(text);
    std::vector<Font*> faces(length);
    for (std::size_t i = 0; i < length; ++i)
        faces[i] = FaceFor(text[i], scripts[i], languageTag, fonts);

    const std::string tag(languageTag);
    const hb_language_t language = hb_language_from_string(tag.c_str(), -1);
    std::size_t start = 0;
    while (start < length) {
        std::size_t end = start + 1;
        while (end < length && levels[end] == levels[start] && scripts[end] == scripts[start] &&
               faces[end] == faces[start]) {
            ++end;
        }
        ShapedRun run{static_cast<int>(start), static_cast<int>(end), levels[start], faces[start], {}};
        if (run.font) {
            ShapeRun(paragraph, run, scripts[start], language);
            MeasureInk(run, paragraph.inkTop, paragraph.inkBottom);
        }
        for (const ShapedGlyph& glyph : run.glyphs) {
            paragraph.advances[static_cast<std::size_t>(glyph.cluster)] += glyph.advance;
            paragraph.clusterStart[static_cast<std::size_t>(glyph.cluster)] = true;
        }
        paragraph.runs.push_back(std::move(run));
        start = end;
    }
    return paragraph;
}

} // namespace engine
