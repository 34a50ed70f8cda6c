#pragma once
// The dictionary inside a saved record: text keys to values, null values allowed. It enumerates
// its entries as the save format's runtime dictionary does, because that order is what the file
// keeps: insertion order, except that an insertion made after removals takes the slot of the most
// recently removed entry. Replacing a value keeps the entry's slot; clearing starts afresh.

#include "data/DataValue.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace decant {

class DataDictionary {
public:
    // nullptr when the key is absent.
    const DataValue* Find(const std::string& key) const;
    DataValue* Find(const std::string& key);
    bool Contains(const std::string& key) const { return _index.contains(key); }

    // Inserts or replaces.
    void Set(const std::string& key, DataValue value);
    // False when the key was absent.
    bool Remove(const std::string& key);
    void Clear();

    std::size_t Count() const { return _index.size(); }

    // fn(const std::string& key, const DataValue& value), in enumeration order.
    template <typename Fn> void ForEach(Fn&& fn) const {
        for (const Slot& slot : _slots) {
            if (slot.used) fn(slot.key, slot.value);
        }
    }
    std::vector<std::pair<std::string, DataValue>> Entries() const;

private:
    struct Slot {
        std::string key;
        DataValue value;
        bool used = false;
    };

    std::vector<Slot> _slots;
    std::vector<std::size_t> _freeSlots; // the most recently freed last
    std::unordered_map<std::string, std::size_t> _index;
};

} // namespace decant
