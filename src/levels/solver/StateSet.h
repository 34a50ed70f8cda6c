#pragma once
// Every distinct state a search has met, each a fixed number of 64-bit words, stored back to back
// in one flat buffer and found again through an open-addressing index of 64-bit entries (part of
// the hash, then the state's number). States are numbered 0, 1, ... in the order they were first
// inserted.
//
// Rules callers rely on: At() points into the buffer, so an Insert() may move what it returned.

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
    std::pair<std::uint32_t, bool> Insert(const std::uint64_t* state);
    // The state's number, or nullopt when it is not in the set.
    std::optional<std::uint32_t> Find(const std::uint64_t* state) const;
    const std::uint64_t* At(std::uint32_t index) const { return _words.data() + index * _stateWords; }
    std::size_t Size() const { return _count; }

    static std::uint64_t Hash(const std::uint64_t* words, std::size_t count);

private:
    bool Equal(std::uint32_t index, const std::uint64_t* state) const;
    void Grow();

    std::size_t _stateWords;
    std::size_t _count = 0;
    std::vector<std::uint64_t> _words;
    // 0 for a free slot, else (high 32 bits of the hash) << 32 | (number + 1).
    std::vector<std::uint64_t> _slots;
};

} // namespace decant::solver
