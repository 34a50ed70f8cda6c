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
// - A set may start on the buffers of one before it (TakeBuffers()): a search after a search then
//   writes to memory the system has given it already instead of having each page faulted in again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace decant::solver {

class StateSet {
public:
    // The set's memory, its contents of no meaning.
    struct Buffers {
        std::vector<std::uint64_t> words, hashes, slots, spare;

        std::size_t Bytes() const {
            return (words.capacity() + hashes.capacity() + slots.capacity() + spare.capacity()) *
                   sizeof(std::uint64_t);
        }
    };

    explicit StateSet(std::size_t stateWords, Buffers buffers = {});

    // The state's number, and whether it was new.
    // state must not point into the set itself.
    std::pair<std::uint32_t, bool> Insert(const std::uint64_t* state, std::uint64_t hash);
    // The state's number, or nullopt when it is not in the set.
    std::optional<std::uint32_t> Find(const std::uint64_t* state, std::uint64_t hash) const;
    const std::uint64_t* At(std::uint32_t index) const { return _buffers.words.data() + index * _stateWords; }
    // Hints that a look-up of this hash comes soon.
    void PrefetchSlot(std::uint64_t hash) const { __builtin_prefetch(&_buffers.slots[Home(hash)]); }
    // The hash the state was inserted with.
    std::uint64_t HashAt(std::uint32_t index) const { return _buffers.hashes[index]; }
    std::size_t Size() const { return _count; }

    static std::uint64_t Hash(const std::uint64_t* words, std::size_t count);

    // The memory, for a set after this one; this one is left empty of it.
    Buffers TakeBuffers() { return std::move(_buffers); }

private:
    bool Equal(std::uint32_t index, const std::uint64_t* state) const;
    std::size_t Home(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> _shift); }
    void Grow();

    std::size_t _stateWords;
    std::size_t _count = 0;
    // words and hashes: the states and their hashes by number. slots: 0 for a free slot, else
    // (high 32 bits of the hash) << 32 | (number + 1); a state's home slot is the top bits of its
    // hash, so growing reads it back from the entry. spare: the slots before the last growth, the
    // memory of the next.
    Buffers _buffers;
    int _shift = 0;
};

} // namespace decant::solver
