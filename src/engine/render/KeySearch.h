#pragma once
// The key search of Curve and Gradient. A key is anything with a float `time`; keys are kept sorted
// by time, and the value at t is linear between the two keys around t and flat outside them.

#include <algorithm>
#include <cassert>
#include <vector>

namespace engine {

// Stable, so keys that share a time keep their given order and make a sharp step.
template <typename Key> void SortKeysByTime(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// The keys' value at t; `read` takes the value out of a key, `mix(a, b, f)` blends two values.
// Needs at least one key, sorted by time.
template <typename Key, typename Read, typename Mix>
auto SampleKeys(const std::vector<Key>& keys, float t, Read read, Mix mix) -> decltype(read(keys.front())) {
    assert(!keys.empty());
    if (t <= keys.front().time) return read(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& next = keys[i];
        if (t > next.time) continue;
        const Key& previous = keys[i - 1];
        const float span = next.time - previous.time;
        const float f = span > 0.0f ? (t - previous.time) / span : 1.0f;
        return mix(read(previous), read(next), f);
    }
    return read(keys.back());
}

} // namespace engine
