#pragma once
// Every distinct state a search has met, each a fixed number of 64-bit words, stored back to back
// in one flat buffer and found again through an open-addressing index of 64-bit entries (the high
// half of the state's hash, then the state's number). States are numbered 0, 1, ... in the order
// they were first inserted.
//
// Rules callers rely on:
// - The caller gives each state's hash, so a form whose hash follows its moves need not hash the
//   words again; it must be the same for equal states, and its high bits must be well mixed (they
//   pick the slot). Hash() is one for any form.
// - At() points into the buffer, so an Insert() may move what it returned.
// - At most 2^31 states.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace decant::solver {

class StateSet {
public:
    explicit StateSet(std::size_t stateWords);

    // The state's number, and whether it was new.
    // state must not point into the set itself.
    std::pair<std::uint32_t, bool> Insert(const std::uint64_t* state, std::uint64_t hash);
    // The state's number, or nullopt when it is not in the set.
    std::optional<std::uint32_t> Find(const std::uint64_t* state, std::uint64_t hash) const;
    const std::uint64_t* At(std::uint32_t index) const { return _words.data() + index * _stateWords; }
    // Hints that a look-up of this hash comes soon.
    void PrefetchSlot(std::uint64_t hash) const { __builtin_prefetch(&_slots[Home(hash)]); }
    // The hash the state was inserted with.
    std::uint64_t HashAt(std::uint32_t index) const { return _hashes[index]; }
    std::size_t Size() const { return _count; }

    static std::uint64_t Hash(const std::uint64_t* words, std::size_t count);

private:
    bool Equal(std::uint32_t index, const std::uint64_t* state) const;
    std::size_t Home(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> _shift); }
    void Grow();

    std::size_t _stateWords;
    std::size_t _count = 0;
    std::vector<std::uint64_t> _words;
    std::vector<std::uint64_t> _hashes;
    // 0 for a free slot, else (high 32 bits of the hash) << 32 | (number + 1). A state's home slot
    // is the top bits of its hash, so growing reads it back from the entry.
    std::vector<std::uint64_t> _slots;
    int _shift = 0;
};

} // namespace decant::solver
