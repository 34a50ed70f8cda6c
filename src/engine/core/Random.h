#pragma once
// A seedable pseudo-random source (xoshiro256**). Equal seeds give equal sequences on every machine.
//
// Sources made without an explicit seed take one from the process seed: random (clock-based) unless
// SetProcessSeed() was called, e.g. by `decant --seed N`, which makes the whole run reproducible.

#include <cstdint>

namespace engine {

class Random {
public:
    Random(); // next seed from the process seed sequence
    explicit Random(std::uint64_t seed);

    void Seed(std::uint64_t seed);
    std::uint64_t NextU64();
    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1).
    double NextDouble();
    float Value() { return static_cast<float>(NextDouble()); }

    // Fixes the seeds of every later default-constructed source, and reseeds Shared().
    static void SetProcessSeed(std::uint64_t seed);
    // The process-wide source for code that needs "a random number" with no state of its own.
    static Random& Shared();

private:
    std::uint64_t _s[4] = {};
};

} // namespace engine
