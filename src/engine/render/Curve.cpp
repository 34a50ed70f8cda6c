/*
 * Sorts keys as they are set, since Evaluate's search walks them in time order.
 */
#include "engine/render/Curve.h"

#include "engine/render/KeySearch.h"

#include <utility>

namespace engine {

Curve::Curve(std::vector<CurveKey> keys) {
    SetKeys(std::move(keys));
}

void Curve::SetKeys(std::vector<CurveKey> keys) {
    SortKeysByTime(keys);
    _keys = std::move(keys);
}

float Curve::Evaluate(float t) const {
    // SampleKeys asserts on no keys, so an empty curve answers first.
    if (_keys.empty()) return 1.0f;
    return SampleKeys(
        _keys, t, [](const CurveKey& k) { return k.value; },
        [](float a, float b, float f) { return a + (b - a) * f; });
}

} // namespace engine
