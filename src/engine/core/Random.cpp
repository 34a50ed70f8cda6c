/*
 * Expands a 64-bit seed into four state words and shapes the resulting stream into integers,
 * floats and ranges. Sources made without a seed draw one from a process-wide sequence guarded by
 * a mutex, so once that is fixed, the order in which they are made decides what each gets.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <mutex>

namespace engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

struct SeedSequence {
    std::mutex mutex;
    std::uint64_t state =
        static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::uint64_t Next() {
        std::lock_guard lock(mutex);
        return SplitMix(state);
    }
};

SeedSequence& Seeds() {
    static SeedSequence seeds;
    return seeds;
}

} // namespace

Random::Random() {
    Seed(Seeds().Next());
}
Random::Random(std::uint64_t seed) {
    Seed(seed);
}

void Random::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    // SplitMix advances x on each call, so the four words differ. They can't all be zero, a state
    // NextU64 would never leave.
    for (auto& s : _s)
        s = SplitMix(x);
}

std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(_s[1] * 5, 7) * 9;
    const std::uint64_t t = _s[1] << 17;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, because the distance between two ints can exceed the int range.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps the result exactly uniform.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do {
        r = NextU64();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Narrowing to float can round a value just below 1 up to 1, so the maximum can occur.
    return minInclusive + (maxInclusive - minInclusive) * static_cast<float>(NextDouble());
}

double Random::NextDouble() {
    // The top 53 bits fit a double exactly, which keeps the result below 1.
    return static_cast<double>(NextU64() >> 11) * 0x1.0p-53;
}

void Random::SetProcessSeed(std::uint64_t seed) {
    // Made first: creating Shared() draws a seed, which must not come from the new sequence only
    // on the first call, or equal seeds would give different sources within one process.
    Random& shared = Shared();
    {
        // The inner scope releases the mutex before Next() locks it again; holding it would
        // deadlock.
        std::lock_guard lock(Seeds().mutex);
        Seeds().state = seed;
    }
    shared.Seed(Seeds().Next());
}

Random& Random::Shared() {
    static Random shared;
    return shared;
}

} // namespace engine
