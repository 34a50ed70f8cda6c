#pragma once
// A value that is either a constant or picked uniformly between two bounds each time it is used, as
// particle start values are. A constant draws no random number, so it leaves the source's sequence
// alone.

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace engine {

template <typename T> struct ValueRange {
    T min{};
    T max{};

    ValueRange() = default;
    // Implicit, so settings read `startSize = 0.2f`.
    ValueRange(T constant) : min(constant), max(constant) {}
    ValueRange(T low, T high) : min(low), max(high) {}

    bool IsConstant() const { return min == max; }
    T Pick(Random& random) const {
        if (IsConstant()) return min;
        return Mix(min, max, random.Value());
    }

private:
    static float Mix(float a, float b, float t) { return a + (b - a) * t; }
    static Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
};

} // namespace engine
