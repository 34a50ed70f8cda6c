#pragma once
// The solver's hash pieces: a seed and a 64-bit finaliser, which the state set ends its hashes with
// and from which the packed form makes each bottle's term of the order-free state hash.

#include <cstdint>

namespace decant::solver::hashing {

inline constexpr std::uint64_t kSeed = 0xcbf29ce484222325ull;

// A 64-bit finaliser: every input bit reaches every output bit.
constexpr std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

} // namespace decant::solver::hashing
