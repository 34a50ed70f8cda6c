#pragma once
// The hash pieces both state forms build their colour invariants from: an FNV-style step and a
// 64-bit finaliser. Shared so the two forms key positions and bottles alike.

#include <cstdint>

namespace decant::solver::hashing {

inline constexpr std::uint64_t kPrime = 0x100000001b3ull;
inline constexpr std::uint64_t kSeed = 0xcbf29ce484222325ull;
inline constexpr std::uint64_t kPositionStep = 0x9e3779b97f4a7c15ull;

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
