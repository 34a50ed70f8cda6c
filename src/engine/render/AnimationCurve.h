#pragma once
// An authored curve of keys, each with a value and the slopes the curve leaves and reaches it with:
// between two keys the curve is the cubic Hermite segment of their values and tangents (the form
// animation tools author), flat before the first key and after the last. A tangent left unset takes
// the straight slope to the neighbouring key, so keys without tangents make a linear curve; an
// infinite tangent on either side holds the earlier key's value up to the next key (a step).
// Without keys the curve is 1 everywhere: a neutral multiplier. Keys may be given in any order.

#include <optional>
#include <vector>

namespace engine {

struct AnimationCurveKey {
    AnimationCurveKey() = default;
    // Unset tangents are straight towards the neighbouring keys.
    AnimationCurveKey(float keyTime, float keyValue, std::optional<float> in = {},
                      std::optional<float> out = {})
        : time(keyTime), value(keyValue), inTangent(in), outTangent(out) {}

    float time = 0.0f;
    float value = 1.0f;
    std::optional<float> inTangent;  // slope arriving at the key, value per second
    std::optional<float> outTangent; // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<AnimationCurveKey> keys);

    void SetKeys(std::vector<AnimationCurveKey> keys);
    const std::vector<AnimationCurveKey>& Keys() const { return _keys; }
    bool IsEmpty() const { return _keys.empty(); }
    // The time of the last key; 0 without keys.
    float Length() const;

    float Evaluate(float t) const;

private:
    std::vector<AnimationCurveKey> _keys; // sorted by time, stable for keys sharing a time
};

} // namespace engine
