/*
 * Maps ids to object indexes by picking, from the id's magnitude and sign, one of two arrays or
 * the hash map; Insert and Find must choose alike.
 */
#include "data/nrbf/ObjectIdIndex.h"

#include <algorithm>

namespace decant::nrbf {

bool ObjectIdIndex::Insert(std::int32_t id, std::uint32_t index) {
    // Widened before negating, because the lowest 32-bit id has no positive 32-bit counterpart.
    const std::uint64_t magnitude =
        id < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(id)) : static_cast<std::uint64_t>(id);
    if (magnitude >= _denseLimit) return _sparse.emplace(id, index).second;
    std::vector<std::uint32_t>& slots = id < 0 ? _negative : _positive;
    // Doubles the array, capped at the limit: with a limit of 100 and 60 slots, id 60 grows it to
    // 100, not 120.
    if (magnitude >= slots.size())
        slots.resize(
            std::min<std::size_t>(_denseLimit, std::max<std::size_t>(magnitude + 1, slots.size() * 2)),
            kNone);
    if (slots[magnitude] != kNone) return false;
    slots[magnitude] = index;
    return true;
}

const std::uint32_t* ObjectIdIndex::Find(std::int32_t id) const {
    const std::uint64_t magnitude =
        id < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(id)) : static_cast<std::uint64_t>(id);
    if (magnitude >= _denseLimit) {
        const auto found = _sparse.find(id);
        return found == _sparse.end() ? nullptr : &found->second;
    }
    const std::vector<std::uint32_t>& slots = id < 0 ? _negative : _positive;
    if (magnitude >= slots.size() || slots[magnitude] == kNone) return nullptr;
    return &slots[magnitude];
}

} // namespace decant::nrbf
