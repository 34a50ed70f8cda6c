#include "engine/render/Curve.h"

#include <algorithm>

namespace engine {

Curve::Curve(std::vector<CurveKey> keys) {
    SetKeys(std::move(keys));
}

void Curve::SetKeys(std::vector<CurveKey> keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    _keys = std::move(keys);
}

float Curve::Evaluate(float t) const {
    if (_keys.empty())
        return 1.0f;
    if (t <= _keys.front().time)
        return _keys.front().value;
    for (std::size_t i = 1; i < _keys.size(); ++i) {
        const CurveKey& next = _keys[i];
        if (t > next.time)
            continue;
        const CurveKey& previous = _keys[i - 1];
        const float span = next.time - previous.time;
        const float f = span > 0.0f ? (t - previous.time) / span : 1.0f;
        return previous.value + (next.value - previous.value) * f;
    }
    return _keys.back().value;
}

} // namespace engine
