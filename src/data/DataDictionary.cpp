/*
 * Stores entries in a vector of slots, whose order is the enumeration order, and finds them
 * through a hash index from key to slot number. A slot is either used and indexed, or empty and on
 * the free list, so changes must keep all three containers in step.
 */
#include "data/DataDictionary.h"

namespace decant {

const DataValue* DataDictionary::Find(const std::string& key) const {
    const auto found = _index.find(key);
    return found == _index.end() ? nullptr : &_slots[found->second].value;
}

DataValue* DataDictionary::Find(const std::string& key) {
    const auto found = _index.find(key);
    return found == _index.end() ? nullptr : &_slots[found->second].value;
}

void DataDictionary::Set(const std::string& key, DataValue value) {
    if (DataValue* held = Find(key)) {
        *held = std::move(value);
        return;
    }
    std::size_t slot = _slots.size();
    if (!_freeSlots.empty()) {
        // With a, b, c stored, removing a and then b frees slots 0 and 1; d then takes slot 1 and
        // enumerates before c.
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        // Growth may move the slots, so pointers from an earlier Find can dangle.
        _slots.emplace_back();
    }
    _slots[slot] = Slot{key, std::move(value), true};
    _index.emplace(key, slot);
}

bool DataDictionary::Remove(const std::string& key) {
    const auto found = _index.find(key);
    if (found == _index.end()) return false;
    const std::size_t slot = found->second;
    _index.erase(found);
    // Drop the value now: a shared list must not stay alive in a free slot.
    _slots[slot] = Slot{};
    _freeSlots.push_back(slot);
    return true;
}

void DataDictionary::Clear() {
    _slots.clear();
    _freeSlots.clear();
    _index.clear();
}

std::vector<std::pair<std::string, DataValue>> DataDictionary::Entries() const {
    std::vector<std::pair<std::string, DataValue>> entries;
    entries.reserve(Count());
    ForEach([&entries](const std::string& key, const DataValue& value) { entries.emplace_back(key, value); });
    return entries;
}

} // namespace decant
