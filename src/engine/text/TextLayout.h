#pragma once
// What laying out a text gives back: positioned glyph quads in the box's units (origin at the
// box's bottom-left corner, y up), each with its place in an atlas page, and how it was fitted.

#include "engine/render/Rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

// Left and Right name the paragraph's start and end sides: a right-to-left paragraph aligned Left
// sits at the right edge, as its readers expect of text that starts a line.
enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

struct TextStyle {
    float fontSize = 36.0f; // the em size, in box units
    // Shrink to fit: when above 0 and below fontSize, the size goes down as far as this until the
    // text fits the box.
    float minFontSize = 0.0f;
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    float lineSpacing = 1.0f; // times the faces' natural line height
    bool wrap = true;
    std::string language; // a language tag of the font table ("ja", "ar"); chooses faces and shaping
    // Atlas pixels per box unit: glyphs are rasterised at fontSize times this, so text stays sharp on
    // a canvas drawn larger than its units.
    float pixelsPerUnit = 1.0f;

    bool operator==(const TextStyle&) const = default;
};

struct GlyphQuad {
    Rect rect; // in box units
    Rect uv;   // in the atlas page, 0 to 1
    std::shared_ptr<Texture2D> page;
    int character = 0; // index of the first character it draws, in the text's code points
    int line = 0;
};

struct TextLayout {
    std::vector<GlyphQuad> quads; // line by line, each line left to right as seen
    float fontSize = 0.0f;        // after shrinking to fit
    int lineCount = 0;
    bool fits = true; // false when even the smallest size overflows the box
    struct Line {
        int start = 0; // characters [start, end) of the text, trailing spaces left out
        int end = 0;
        float width = 0.0f; // box units
    };
    std::vector<Line> lines; // top line first
};

} // namespace engine
