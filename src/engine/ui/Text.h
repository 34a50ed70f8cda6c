#pragma once
// A string drawn in its RectTransform's rectangle in any script: shaped, ordered, wrapped, aligned
// and shrunk to fit by the text engine, its glyphs taken from the engine's atlases (the atlas page is
// its MainTexture). It lays out again only when its string, style, rectangle size or canvas scale
// changed; an unchanged text costs one comparison a rebuild and rasterises nothing.
//
// Left and Right alignment name the paragraph's start and end: a right-to-left paragraph aligned
// Left sits at the right edge (see TextLayout.h).

#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

namespace engine {

class TextEngine;

class Text : public Graphic {
public:
    void SetText(std::string text);
    const std::string& GetText() const { return _text; }

    // Canvas units.
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    HorizontalAlignment GetHorizontalAlignment() const { return _horizontal; }
    VerticalAlignment GetVerticalAlignment() const { return _vertical; }
    void SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical);
    // Breaks lines to fit the rectangle's width.
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap);
    // Shrinks the font, not below MinFontSize(), until the text fits the rectangle.
    bool ShrinkToFit() const { return _shrinkToFit; }
    void SetShrinkToFit(bool shrink);
    float MinFontSize() const { return _minFontSize; }
    void SetMinFontSize(float size);
    // Times the faces' natural line height.
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    // A language tag of the font table ("ar", "ja", "zh-tw") that picks faces, shaping and line
    // breaking; empty: the faces each script has by default.
    const std::string& Language() const { return _language; }
    void SetLanguage(std::string language);

    // The engine that lays this text out; nullptr (the default): TextEngine::Shared().
    void SetTextEngine(TextEngine* engine);

    // The layout drawn at the last rebuild, laid out now if anything changed; nullptr without an
    // engine or a rectangle.
    const TextLayout* CurrentLayout() const;

    const Texture2D* MainTexture() const override;
    void PopulateMesh(UiMeshBuilder& builder) const override;

private:
    struct Inputs {
        std::string text;
        TextStyle style;
        Vec2 box;
        bool operator==(const Inputs&) const = default;
    };
    Inputs CurrentInputs() const;
    TextEngine* Engine() const;

    std::string _text;
    float _fontSize = 48.0f;
    HorizontalAlignment _horizontal = HorizontalAlignment::Center;
    VerticalAlignment _vertical = VerticalAlignment::Middle;
    bool _wrap = true;
    bool _shrinkToFit = false;
    float _minFontSize = 24.0f;
    float _lineSpacing = 1.0f;
    std::string _language;
    TextEngine* _engine = nullptr;

    // What the last layout was made from: laying out is lazy, on the canvas's rebuild.
    mutable std::shared_ptr<const TextLayout> _layout;
    mutable Inputs _laidOut;
    mutable bool _reportedNoEngine = false;
};

} // namespace engine
