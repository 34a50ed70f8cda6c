/*
 * Keeps one store per template id; a reference from GetPooler() survives later insertions, since
 * unordered_map does not move its elements.
 */
#include "ui/Pooler.h"

namespace decant {

PoolerStore& Pooler::GetPooler(std::int32_t id) {
    return _dict[id];
}

void Pooler::InActiveAll() {
    for (auto& [id, store] : _dict)
        store.InactiveAll();
}

} // namespace decant
