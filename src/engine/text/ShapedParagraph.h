#pragma once
// One paragraph (no hard line breaks) split into runs and shaped, independent of size and box:
// FriBidi's embedding levels, runs of one level, script and font in logical order, each run's
// glyphs in visual order (HarfBuzz gives right-to-left runs already reversed), and per character
// its advance and whether a line may start there. All lengths are in ems.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;
class FontLibrary;

struct ShapedGlyph {
    std::uint32_t index = 0; // in the run's font; 0 is the missing glyph
    int cluster = 0;         // the first character of the paragraph it draws
    float advance = 0.0f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
};

struct ShapedRun {
    int start = 0; // characters [start, end) of the paragraph
    int end = 0;
    int level = 0; // odd: right to left
    Font* font = nullptr;
    std::vector<ShapedGlyph> glyphs;
};

struct ShapedParagraph {
    std::u32string text;
    bool rightToLeft = false;
    std::vector<ShapedRun> runs;
    std::vector<float> advances;    // per character: its glyphs' advances, 0 inside a cluster
    std::vector<bool> clusterStart; // per character: a glyph cluster starts here
    std::vector<bool> breakBefore;  // per character: a line may start here
    // How far the glyphs' ink reaches above the baseline and below it (negative), marks included.
    float inkTop = 0.0f;
    float inkBottom = 0.0f;

    // Shapes `text` in the language `languageTag`, each run in the face the library gives its
    // script. A character its script's face lacks is drawn from the Latin face when that has it.
    static ShapedParagraph Shape(std::u32string_view text, std::string_view languageTag, FontLibrary& fonts);
};

} // namespace engine
