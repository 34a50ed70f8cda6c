#pragma once
// Names for sorting layers. A renderer's sorting layer is a plain int (lower draws first); this table
// lets authored data say "Bottles" instead of 2. "Default" is 0 unless redefined. Owned by whoever
// loads the authored layer list; renderers only ever store the int.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
public:
    static constexpr std::string_view kDefaultName = "Default";

    SortingLayers();

    // Adds a layer or gives an existing name a new order.
    void Define(std::string name, int order);
    std::optional<int> Find(std::string_view name) const;
    // An unknown name logs a warning and sorts as the default layer (0).
    int OrderOf(std::string_view name) const;
    // The first name defined for an order, or an empty string.
    std::string NameOf(int order) const;

private:
    struct Entry {
        std::string name;
        int order = 0;
    };
    std::vector<Entry> _entries;
};

} // namespace engine
