#pragma once
// A string drawn in its RectTransform's rectangle. For now it keeps its string and style and draws
// nothing; shaping and drawing come with the text layout.

#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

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
    // A language tag ("ar", "ja", "zh-Hant") that picks fonts and line breaking; empty: none.
    const std::string& Language() const { return _language; }
    void SetLanguage(std::string language);

    // Draws nothing yet.
    void PopulateMesh(UiMeshBuilder& builder) const override;

private:
    std::string _text;
    float _fontSize = 48.0f;
    HorizontalAlignment _horizontal = HorizontalAlignment::Center;
    VerticalAlignment _vertical = VerticalAlignment::Middle;
    bool _wrap = true;
    bool _shrinkToFit = false;
    float _minFontSize = 24.0f;
    std::string _language;
};

} // namespace engine
