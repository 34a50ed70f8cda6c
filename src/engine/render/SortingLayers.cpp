/*
 * Keeps layer names and their orders in a short list searched from the front, with the default
 * layer entered first by the constructor.
 */
#include "engine/render/SortingLayers.h"

#include "engine/core/Log.h"

namespace engine {

SortingLayers::SortingLayers() {
    Define(std::string(kDefaultName), 0);
}

void SortingLayers::Define(std::string name, int order) {
    for (Entry& entry : _entries) {
        // A redefined name keeps its place in the list, which matters to NameOf.
        if (entry.name == name) {
            entry.order = order;
            return;
        }
    }
    _entries.push_back({std::move(name), order});
}

std::optional<int> SortingLayers::Find(std::string_view name) const {
    for (const Entry& entry : _entries) {
        if (entry.name == name) return entry.order;
    }
    return std::nullopt;
}

int SortingLayers::OrderOf(std::string_view name) const {
    if (const auto order = Find(name)) return *order;
    Log::Warning("SortingLayers", "Unknown sorting layer '{0}' sorts as the default layer", name);
    return 0;
}

std::string SortingLayers::NameOf(int order) const {
    for (const Entry& entry : _entries) {
        // Orders may repeat: if two names share order 2, the earlier entry is returned.
        if (entry.order == order) return entry.name;
    }
    return {};
}

} // namespace engine
