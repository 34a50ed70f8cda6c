/*
 * Open addressing with linear probing over a power-of-two slot table, beside flat arrays that only
 * grow. A look-up starts at the slot given by the hash's top bits and walks forward, wrapping
 * round, until it meets the state or a free slot. Nothing is ever removed, so a free slot proves
 * absence, and growth keeps free slots available, without which the probe loops would not end.
 */
#include "levels/solver/StateSet.h"

#include "levels/solver/Hashing.h"

#include <algorithm>
#include <bit>

namespace decant::solver {

namespace {

// Must be a power of two: probing wraps with size - 1 as a mask, and ShiftFor counts trailing
// zeros.
constexpr std::size_t kFirstSlots = 1024;
constexpr std::uint64_t kTagMask = 0xffffffff00000000ull;

// Not for a free slot: entry 0 would wrap round to 4294967295.
std::uint32_t IndexOf(std::uint64_t entry) {
    return static_cast<std::uint32_t>((entry & 0xffffffffull) - 1);
}

int ShiftFor(std::size_t slots) {
    // For 1024 slots this is 64 - 10 = 54, so a hash shifted right by it gives 0 to 1023.
    return 64 - std::countr_zero(slots);
}

} // namespace

StateSet::StateSet(std::size_t stateWords, Buffers buffers)
    : _stateWords(stateWords), _buffers(std::move(buffers)), _shift(ShiftFor(kFirstSlots)) {
    // Clearing keeps the capacity for reuse; the slots must be zeroed, as old entries would point
    // at states no longer stored.
    _buffers.words.clear();
    _buffers.hashes.clear();
    _buffers.slots.assign(kFirstSlots, 0);
}

std::uint64_t StateSet::Hash(const std::uint64_t* words, std::size_t count) {
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ count;
    for (std::size_t i = 0; i < count; ++i) {
        h = (h ^ words[i]) * 0xff51afd7ed558ccdull;
        // Multiplying carries bits upwards only, so the shift brings high bits down before the
        // next word.
        h ^= h >> 29;
    }
    return hashing::Mix(h);
}

bool StateSet::Equal(std::uint32_t index, const std::uint64_t* state) const {
    const std::uint64_t* stored = At(index);
    for (std::size_t i = 0; i < _stateWords; ++i) {
        if (stored[i] != state[i]) return false;
    }
    return true;
}

std::pair<std::uint32_t, bool> StateSet::Insert(const std::uint64_t* state, std::uint64_t hash) {
    const std::uint64_t tag = hash & kTagMask;
    const std::size_t mask = _buffers.slots.size() - 1;
    for (std::size_t slot = Home(hash);; slot = (slot + 1) & mask) {
        const std::uint64_t entry = _buffers.slots[slot];
        if (entry == 0) {
            const auto index = static_cast<std::uint32_t>(_count);
            // The 1ull widens the sum to 64 bits, keeping it clear of the tag.
            _buffers.slots[slot] = tag | (index + 1ull);
            // Resized and copied rather than inserted: a range insert of a few words costs a call.
            const std::size_t end = _buffers.words.size();
            _buffers.words.resize(end + _stateWords);
            std::copy_n(state, _stateWords, _buffers.words.data() + end);
            _buffers.hashes.push_back(hash);
            ++_count;
            // Half full at most, so that probe runs stay short.
            if (_count * 2 > _buffers.slots.size()) Grow();
            return {index, true};
        }
        // Different states can share a tag, so the words decide; the tag spares most of those
        // comparisons.
        if ((entry & kTagMask) == tag && Equal(IndexOf(entry), state)) return {IndexOf(entry), false};
    }
}

std::optional<std::uint32_t> StateSet::Find(const std::uint64_t* state, std::uint64_t hash) const {
    const std::uint64_t tag = hash & kTagMask;
    const std::size_t mask = _buffers.slots.size() - 1;
    for (std::size_t slot = Home(hash);; slot = (slot + 1) & mask) {
        const std::uint64_t entry = _buffers.slots[slot];
        if (entry == 0) return std::nullopt;
        if ((entry & kTagMask) == tag && Equal(IndexOf(entry), state)) return IndexOf(entry);
    }
}

void StateSet::Grow() {
    std::vector<std::uint64_t>& slots = _buffers.spare;
    slots.assign(_buffers.slots.size() * 2, 0);
    // Set before the loop, since Home must give positions in the larger table. The 513th state
    // makes 1026 > 1024, so 2048 slots and a shift of 53.
    _shift = ShiftFor(slots.size());
    const std::size_t mask = slots.size() - 1;
    for (const std::uint64_t entry : _buffers.slots) {
        if (entry == 0) continue;
        // The tag is the hash's high half, which holds the home slot's bits.
        std::size_t slot = Home(entry);
        // The entries are distinct already, so a free slot is all that is needed.
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = entry;
    }
    std::swap(_buffers.slots, slots);
}

} // namespace decant::solver
