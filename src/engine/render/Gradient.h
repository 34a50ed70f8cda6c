#pragma once
// A colour that changes along t in [0, 1], given by colour keys (rgb) and alpha keys, each linear
// between neighbouring keys and flat before the first and after the last. Without colour keys it is
// white, without alpha keys opaque. Keys may be given in any order; t outside [0, 1] is clamped.

#include "engine/core/Math.h"

#include <vector>

namespace engine {

struct GradientColorKey {
    float time = 0.0f;
    Color color = Color::White(); // its alpha is not used
};

struct GradientAlphaKey {
    float time = 0.0f;
    float alpha = 1.0f;
};

class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return _colorKeys; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphaKeys; }
    // True when it is white and opaque everywhere, so callers can skip evaluating it.
    bool IsWhite() const { return _colorKeys.empty() && _alphaKeys.empty(); }

    Color Evaluate(float t) const;

private:
    std::vector<GradientColorKey> _colorKeys; // sorted by time
    std::vector<GradientAlphaKey> _alphaKeys; // sorted by time
};

} // namespace engine
