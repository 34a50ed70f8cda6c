/*
 * Samples colour and alpha from two separately sorted key lists, so their key times need not
 * match, then joins them in one colour.
 */
#include "engine/render/Gradient.h"

#include "engine/render/KeySearch.h"

#include <algorithm>

namespace engine {

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SortKeysByTime(colorKeys);
    SortKeysByTime(alphaKeys);
    _colorKeys = std::move(colorKeys);
    _alphaKeys = std::move(alphaKeys);
}

Color Gradient::Evaluate(float t) const {
    // A key at time 2 is never reached but still shapes the blend towards it.
    t = std::clamp(t, 0.0f, 1.0f);
    Color result = Color::White();
    if (!_colorKeys.empty()) {
        result = SampleKeys(
            _colorKeys, t, [](const GradientColorKey& k) { return k.color; },
            [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
    }
    // Drops any alpha blended from the colour keys, leaving opacity to the alpha keys.
    result.a = 1.0f;
    if (!_alphaKeys.empty()) {
        result.a = SampleKeys(
            _alphaKeys, t, [](const GradientAlphaKey& k) { return k.alpha; },
            [](float a, float b, float f) { return a + (b - a) * f; });
    }
    return result;
}

} // namespace engine
