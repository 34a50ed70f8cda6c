#include "engine/ui/Text.h"

#include <utility>

namespace engine {

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    SetVerticesDirty();
}

void Text::SetFontSize(float size) {
    if (size == _fontSize) return;
    _fontSize = size;
    SetVerticesDirty();
}

void Text::SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical) {
    if (horizontal == _horizontal && vertical == _vertical) return;
    _horizontal = horizontal;
    _vertical = vertical;
    SetVerticesDirty();
}

void Text::SetWrap(bool wrap) {
    if (wrap == _wrap) return;
    _wrap = wrap;
    SetVerticesDirty();
}

void Text::SetShrinkToFit(bool shrink) {
    if (shrink == _shrinkToFit) return;
    _shrinkToFit = shrink;
    SetVerticesDirty();
}

void Text::SetMinFontSize(float size) {
    if (size == _minFontSize) return;
    _minFontSize = size;
    SetVerticesDirty();
}

void Text::SetLanguage(std::string language) {
    if (language == _language) return;
    _language = std::move(language);
    SetVerticesDirty();
}

void Text::PopulateMesh(UiMeshBuilder& /*builder*/) const {
}

} // namespace engine
