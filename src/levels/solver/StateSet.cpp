#include "levels/solver/StateSet.h"

#include <cstring>

namespace decant::solver {

namespace {

constexpr std::size_t kFirstSlots = 1024;

std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 32;
    x *= 0xd6e8feb86659fd93ull;
    x ^= x >> 32;
    x *= 0xd6e8feb86659fd93ull;
    x ^= x >> 32;
    return x;
}

} // namespace

StateSet::StateSet(std::size_t stateSize) : _stateSize(stateSize), _slots(kFirstSlots, 0) {
}

std::uint64_t StateSet::Hash(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    std::uint64_t tail = 0;
    for (std::size_t shift = 0; i < size; ++i, shift += 8)
        tail |= static_cast<std::uint64_t>(bytes[i]) << shift;
    return Mix(h ^ tail);
}

std::pair<std::uint32_t, bool> StateSet::Insert(const std::uint8_t* state) {
    const std::uint64_t hash = Hash(state, _stateSize);
    const std::uint64_t tag = hash & 0xffffffff00000000ull;
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = _slots[slot];
        if (entry == 0) {
            const auto index = static_cast<std::uint32_t>(_count);
            _slots[slot] = tag | (index + 1ull);
            _bytes.insert(_bytes.end(), state, state + _stateSize);
            ++_count;
            // Half full at most, so that probe runs stay short.
            if (_count * 2 > _slots.size()) Grow();
            return {index, true};
        }
        if ((entry & 0xffffffff00000000ull) == tag) {
            const auto index = static_cast<std::uint32_t>((entry & 0xffffffffull) - 1);
            if (std::memcmp(At(index), state, _stateSize) == 0) return {index, false};
        }
    }
}

std::optional<std::uint32_t> StateSet::Find(const std::uint8_t* state) const {
    const std::uint64_t hash = Hash(state, _stateSize);
    const std::uint64_t tag = hash & 0xffffffff00000000ull;
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = _slots[slot];
        if (entry == 0) return std::nullopt;
        if ((entry & 0xffffffff00000000ull) == tag) {
            const auto index = static_cast<std::uint32_t>((entry & 0xffffffffull) - 1);
            if (std::memcmp(At(index), state, _stateSize) == 0) return index;
        }
    }
}

void StateSet::Grow() {
    std::vector<std::uint64_t> slots(_slots.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (const std::uint64_t entry : _slots) {
        if (entry == 0) continue;
        const auto index = static_cast<std::uint32_t>((entry & 0xffffffffull) - 1);
        std::size_t slot = Hash(At(index), _stateSize) & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = entry;
    }
    _slots = std::move(slots);
}

} // namespace decant::solver
