#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {
namespace {

// The keys' value at t, linear between neighbours; `read` takes the value out of a key.
template <typename Key, typename Value, typename Read, typename Mix>
Value Sample(const std::vector<Key>& keys, float t, Read read, Mix mix) {
    if (t <= keys.front().time)
        return read(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& next = keys[i];
        if (t > next.time)
            continue;
        const Key& previous = keys[i - 1];
        const float span = next.time - previous.time;
        const float f = span > 0.0f ? (t - previous.time) / span : 1.0f;
        return mix(read(previous), read(next), f);
    }
    return read(keys.back());
}

} // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    // Stable, so keys that share a time keep their given order and make a sharp step.
    std::stable_sort(colorKeys.begin(), colorKeys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    _colorKeys = std::move(colorKeys);
    _alphaKeys = std::move(alphaKeys);
}

Color Gradient::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    Color result = Color::White();
    if (!_colorKeys.empty()) {
        result = Sample<GradientColorKey, Color>(
            _colorKeys, t, [](const GradientColorKey& k) { return k.color; },
            [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
    }
    result.a = 1.0f;
    if (!_alphaKeys.empty()) {
        result.a = Sample<GradientAlphaKey, float>(
            _alphaKeys, t, [](const GradientAlphaKey& k) { return k.alpha; },
            [](float a, float b, float f) { return a + (b - a) * f; });
    }
    return result;
}

} // namespace engine
