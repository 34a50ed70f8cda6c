#pragma once
// Object ids to object indexes for one parsed stream. Writers number objects from 1 upwards (and
// value types downwards from -1), so ids near zero live in two plain arrays that grow as ids
// appear; ids far from zero, which only odd or hostile streams use, go to a hash map. Memory stays
// proportional to the input either way.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace decant::nrbf {

class ObjectIdIndex {
public:
    // Ids whose magnitude is below `denseLimit` are kept in the arrays.
    explicit ObjectIdIndex(std::size_t denseLimit = 0) : _denseLimit(denseLimit) {}

    // False when the id is taken already.
    bool Insert(std::int32_t id, std::uint32_t index);
    // The index of the object with that id, or nullptr.
    const std::uint32_t* Find(std::int32_t id) const;

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    std::size_t _denseLimit;
    std::vector<std::uint32_t> _positive; // by id
    std::vector<std::uint32_t> _negative; // by -id
    std::unordered_map<std::int32_t, std::uint32_t> _sparse;
};

} // namespace decant::nrbf
