#pragma once
// The level tool's random numbers: xoshiro256** seeded through SplitMix64. Written out here
// rather than taken from <random> so that one seed deals the same levels on every machine,
// compiler and standard library (the distributions of <random> are not specified bit for bit).

#include <cstdint>
#include <utility>
#include <vector>

namespace decant {

class LevelRandom {
public:
    // One independent stream per (seed, stream) pair, e.g. stream = the level index.
    explicit LevelRandom(std::uint64_t seed, std::uint64_t stream = 0) {
        std::uint64_t mix = seed ^ (stream * 0xD1B54A32D192ED03ull + 0x8CB92BA72F3D8DD7ull);
        for (std::uint64_t& word : _state)
            word = SplitMix(mix);
    }

    std::uint64_t Next() {
        const std::uint64_t result = RotateLeft(_state[1] * 5, 7) * 9;
        const std::uint64_t shifted = _state[1] << 17;
        _state[2] ^= _state[0];
        _state[3] ^= _state[1];
        _state[1] ^= _state[2];
        _state[0] ^= _state[3];
        _state[2] ^= shifted;
        _state[3] = RotateLeft(_state[3], 45);
        return result;
    }

    // Uniform in [0, bound) for bound > 0, without modulo bias (rejects the uneven tail).
    int Below(int bound) {
        const auto range = static_cast<std::uint64_t>(bound);
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
        std::uint64_t value = Next();
        while (value >= limit)
            value = Next();
        return static_cast<int>(value % range);
    }

    // Fisher-Yates, from the back.
    template <typename T> void Shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            const auto j = static_cast<std::size_t>(Below(static_cast<int>(i)));
            std::swap(items[i - 1], items[j]);
        }
    }

private:
    static std::uint64_t SplitMix(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    static std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t _state[4] = {};
};

} // namespace decant
