#pragma once
// Every distinct state a search has met, stored back to back in one buffer and found again through
// an open-addressing index of 64-bit entries (part of the hash, then the state's number). States
// are numbered 0, 1, ... in the order they were first inserted.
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
    explicit StateSet(std::size_t stateSize);

    // The state's number, and whether it was new.
    // state must not point into the set itself.
    std::pair<std::uint32_t, bool> Insert(const std::uint8_t* state);
    // The state's number, or nullopt when it is not in the set.
    std::optional<std::uint32_t> Find(const std::uint8_t* state) const;
    const std::uint8_t* At(std::uint32_t index) const { return _bytes.data() + index * _stateSize; }
    std::size_t Size() const { return _count; }

    static std::uint64_t Hash(const std::uint8_t* bytes, std::size_t size);

private:
    void Grow();

    std::size_t _stateSize;
    std::size_t _count = 0;
    std::vector<std::uint8_t> _bytes;
    // 0 for a free slot, else (high 32 bits of the hash) << 32 | (number + 1).
    std::vector<std::uint64_t> _slots;
};

} // namespace decant::solver
