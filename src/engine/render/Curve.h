#pragma once
// A number that changes along t, given by keys and linear between neighbouring keys, flat before the
// first and after the last. Without keys it is 1 everywhere: a neutral multiplier. Keys may be given
// in any order.

#include <vector>

namespace engine {

struct CurveKey {
    float time = 0.0f;
    float value = 1.0f;
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys);
    static Curve Constant(float value) { return Curve({{0.0f, value}}); }

    void SetKeys(std::vector<CurveKey> keys);
    const std::vector<CurveKey>& Keys() const { return _keys; }
    bool IsEmpty() const { return _keys.empty(); }

    float Evaluate(float t) const;

private:
    std::vector<CurveKey> _keys; // sorted by time
};

} // namespace engine
