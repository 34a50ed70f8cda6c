#pragma once
// A pool of template copies, one store per template keyed by the template's instance id; a plain
// object owned by the component that uses it. See PoolerStore for the reuse rules.

#include "engine/core/Prefab.h"
#include "ui/IObjPooler.h"
#include "ui/PoolerStore.h"

#include <cstdint>
#include <unordered_map>

namespace engine {
class Scene;
class Transform;
} // namespace engine

namespace decant {

class Pooler {
public:
    // A free copy of `prefab` (or a new one) below `parent`, as T; nullptr for an unset template.
    template <typename T>
    T* GetObj(engine::Scene& scene, const engine::Prefab* prefab, engine::Transform* parent) {
        if (prefab == nullptr) return nullptr;
        return dynamic_cast<T*>(GetPooler(prefab->Id()).GetObj(scene, prefab, parent));
    }
    // The store for `id`, made on first use.
    PoolerStore& GetPooler(std::int32_t id);
    // Switches off every copy of every template.
    void InActiveAll();

private:
    std::unordered_map<std::int32_t, PoolerStore> _dict;
};

} // namespace decant
