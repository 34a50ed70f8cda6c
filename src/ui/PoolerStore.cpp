/*
 * Lends out copies of a template by their status: Inactive means free, anything else means in use.
 * Copies can be destroyed from outside, so GetObj() and InactiveAll() drop the dead entries before
 * they touch a stored pointer. The prefab is not compared with earlier ones, so a store must be
 * kept to one template, as Pooler does by id.
 */
#include "ui/PoolerStore.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace decant {

IObjPooler* PoolerStore::GetObj(engine::Scene& scene, const engine::Prefab* prefab) {
    if (prefab == nullptr) return nullptr;
    DropDestroyed();
    for (const Entry& entry : _listObj) {
        if (entry.obj->PoolerStatus() == ObjPoolerStatus::Inactive) return entry.obj;
    }
    engine::GameObject& copy = scene.Instantiate(*prefab);
    IObjPooler* pooled = copy.GetComponent<IObjPooler>();
    if (pooled == nullptr) {
        engine::Log::Error("Pooler", "Template \"{0}\" has no poolable component", prefab->Name());
        return nullptr;
    }
    pooled->SetPoolerStatus(ObjPoolerStatus::DontKnow);
    // IObjPooler knows nothing of lifetimes, so the cast looks for the engine object behind it.
    // Without one the token stays empty, and DropDestroyed() keeps the entry for good.
    const auto* object = dynamic_cast<const engine::Object*>(pooled);
    _listObj.push_back({pooled, object ? object->LifetimeToken() : nullptr});
    return pooled;
}

IObjPooler* PoolerStore::GetObj(engine::Scene& scene, const engine::Prefab* prefab,
                                engine::Transform* parent) {
    IObjPooler* pooled = GetObj(scene, prefab);
    if (pooled != nullptr) pooled->SceneObject().transform().SetParent(parent, true);
    return pooled;
}

void PoolerStore::InactiveAll() {
    DropDestroyed();
    // By index: a copy's OnDisable may ask this store for another copy.
    for (std::size_t i = 0; i < _listObj.size(); ++i) {
        IObjPooler* obj = _listObj[i].obj;
        if (obj->PoolerStatus() != ObjPoolerStatus::Inactive) obj->Inactive();
    }
}

void PoolerStore::DropDestroyed() {
    std::erase_if(_listObj, [](const Entry& entry) { return entry.lifetime && !entry.lifetime->alive; });
}

} // namespace decant
