#include "engine/render/AnimationCurve.h"

#include "engine/render/KeySearch.h"

#include <cmath>
#include <utility>

namespace engine {

namespace {

// The segment from `a` to `b` at f in [0, 1] of its span.
float EvaluateSegment(const AnimationCurveKey& a, const AnimationCurveKey& b, float f) {
    const float span = b.time - a.time;
    if (span <= 0.0f || f >= 1.0f) return b.value;
    const float slope = (b.value - a.value) / span;
    const float m0 = a.outTangent.value_or(slope);
    const float m1 = b.inTangent.value_or(slope);
    if (std::isinf(m0) || std::isinf(m1)) return a.value;
    // Both tangents straight: exactly linear, free of the cubic's rounding.
    if (!a.outTangent && !b.inTangent) return a.value + (b.value - a.value) * f;
    const float f2 = f * f;
    const float f3 = f2 * f;
    const float h00 = 2.0f * f3 - 3.0f * f2 + 1.0f;
    const float h10 = f3 - 2.0f * f2 + f;
    const float h01 = -2.0f * f3 + 3.0f * f2;
    const float h11 = f3 - f2;
    // Tangents are per second; over the segment they scale with its span.
    return h00 * a.value + h10 * span * m0 + h01 * b.value + h11 * span * m1;
}

} // namespace

AnimationCurve::AnimationCurve(std::vector<AnimationCurveKey> keys) {
    SetKeys(std::move(keys));
}

void AnimationCurve::SetKeys(std::vector<AnimationCurveKey> keys) {
    SortKeysByTime(keys);
    _keys = std::move(keys);
}

float AnimationCurve::Length() const {
    return _keys.empty() ? 0.0f : _keys.back().time;
}

float AnimationCurve::Evaluate(float t) const {
    if (_keys.empty()) return 1.0f;
    if (t <= _keys.front().time) return _keys.front().value;
    for (std::size_t i = 1; i < _keys.size(); ++i) {
        const AnimationCurveKey& next = _keys[i];
        if (t > next.time) continue;
        const AnimationCurveKey& previous = _keys[i - 1];
        const float span = next.time - previous.time;
        return EvaluateSegment(previous, next, span > 0.0f ? (t - previous.time) / span : 1.0f);
    }
    return _keys.back().value;
}

} // namespace engine
