// Laying a string out through the text engine, lazily, when its canvas rebuilds.

#include "engine/ui/Text.h"

#include "engine/core/Log.h"
#include "engine/text/TextEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMeshBuilder.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

void Text::SetText(std::string text) {
    // An equal string leaves the mesh clean. A new one does not drop the layout here:
    // CurrentLayout finds the difference when it compares its inputs.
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

void Text::SetLineSpacing(float spacing) {
    if (spacing == _lineSpacing) return;
    _lineSpacing = spacing;
    SetVerticesDirty();
}

void Text::SetLanguage(std::string language) {
    if (language == _language) return;
    _language = std::move(language);
    SetVerticesDirty();
}

void Text::SetTextEngine(TextEngine* engine) {
    if (engine == _engine) return;
    _engine = engine;
    // The engine is not part of Inputs, so the comparison in CurrentLayout would miss this change
    // and go on returning the old engine's layout.
    _layout.reset();
    SetVerticesDirty();
}

TextEngine* Text::Engine() const {
    // Asked again on each call, so a text without an engine of its own follows whatever the shared
    // one is at that moment.
    return _engine != nullptr ? _engine : TextEngine::Shared();
}

Text::Inputs Text::CurrentInputs() const {
    Inputs inputs;
    inputs.text = _text;
    TextStyle& style = inputs.style;
    style.fontSize = _fontSize;
    // Passes 0 while shrinking is off, so a changed minimum then leaves the inputs equal and the
    // layout is reused.
    style.minFontSize = _shrinkToFit ? _minFontSize : 0.0f;
    style.horizontal = _horizontal;
    style.vertical = _vertical;
    style.lineSpacing = _lineSpacing;
    style.wrap = _wrap;
    style.language = _language;
    // Rasterised at the size the canvas draws it, so glyphs stay sharp on any window.
    const Canvas* canvas = GetCanvas();
    // The scale is one of the compared inputs: a canvas that changes scale makes the text lay out
    // again, even at the same size in canvas units.
    style.pixelsPerUnit = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
    if (const RectTransform* element = GetRectTransform()) {
        const Rect rect = element->GetRect();
        // Only the size goes in, not the position, so a text that moves keeps its layout.
        inputs.box = {rect.width, rect.height};
    }
    return inputs;
}

const TextLayout* Text::CurrentLayout() const {
    TextEngine* engine = Engine();
    if (engine == nullptr) {
        // MainTexture and PopulateMesh both come through here, so without the flag each rebuild
        // could log the same error again.
        if (!_reportedNoEngine) Log::Error(this, "No text engine: the text \"{0}\" is not drawn", _text);
        _reportedNoEngine = true;
        return nullptr;
    }
    if (GetRectTransform() == nullptr) return nullptr;
    Inputs inputs = CurrentInputs();
    // The layout belongs to _layout, so the returned pointer should not be kept past the next
    // change of text, style, size, scale or engine.
    if (_layout && inputs == _laidOut) return _layout.get();
    _layout = engine->Layout(inputs.text, inputs.box, inputs.style);
    _laidOut = std::move(inputs);
    return _layout.get();
}

const Texture2D* Text::MainTexture() const {
    const TextLayout* layout = CurrentLayout();
    if (layout == nullptr || layout->quads.empty()) return nullptr;
    // Must name the same page that PopulateMesh takes as its main one, since that method adds the
    // page's glyphs without beginning a batch. Both use the first quad's page.
    return layout->quads.front().page.get();
}

void Text::PopulateMesh(UiMeshBuilder& builder) const {
    const TextLayout* layout = CurrentLayout();
    if (layout == nullptr || layout->quads.empty()) return;
    // Not null here, because CurrentLayout returns nullptr for a text without a RectTransform.
    const RectTransform& element = *GetRectTransform();
    const Rect rect = element.GetRect();
    const Texture2D* main = layout->quads.front().page.get();
    const auto addQuad = [&](const GlyphQuad& quad) {
        // Quad positions count from the rectangle's lower corner: with rect.x at -50, a quad at 10
        // and 8 wide spans -40 to -32.
        const Vec2 min{rect.x + quad.rect.x, rect.y + quad.rect.y};
        const Vec2 max{min.x + quad.rect.width, min.y + quad.rect.height};
        builder.AddRect(min, max, {quad.uv.x, quad.uv.y},
                        {quad.uv.x + quad.uv.width, quad.uv.y + quad.uv.height}, Color::White());
    };
    // Glyphs of the main page go in the batch the canvas began for this text; glyphs on other pages
    // (another face, or a full atlas) each begin a batch of their own.
    std::vector<const Texture2D*> others;
    // The main page's quads have to go in before the first Begin below ends their batch. For pages
    // A B A C B, both A quads are added here and others becomes B, C.
    for (const GlyphQuad& quad : layout->quads) {
        if (quad.page.get() == main) {
            addQuad(quad);
        } else if (std::find(others.begin(), others.end(), quad.page.get()) == others.end()) {
            others.push_back(quad.page.get());
        }
    }
    // Goes over the quads once for each page, so a page gets one batch however its glyphs are
    // scattered through the text.
    for (const Texture2D* page : others) {
        builder.Begin(element.LocalToCanvas(), page, material.get(), EffectiveColor());
        for (const GlyphQuad& quad : layout->quads) {
            if (quad.page.get() == page) addQuad(quad);
        }
    }
}

} // namespace engine
