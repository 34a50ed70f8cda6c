#pragma once
// Every copy a Pooler made of one template, in the order they were made. Hands out the first copy
// that has switched itself off, and copies the template only when none is free.
//
// Rules callers rely on:
// - A reused copy comes back unchanged: still switched off, status still Inactive. The caller
//   switches it on (normally Active()).
// - A new copy starts at the top level of the scene, active or not as the template is, with status
//   DontKnow; until it is switched off with Inactive() it is never handed out again.
// - Nothing is ever destroyed by the store. A copy destroyed by someone else is dropped from it.

#include "ui/IObjPooler.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {
struct Lifetime;
class Prefab;
class Scene;
class Transform;
} // namespace engine

namespace decant {

class PoolerStore {
public:
    // nullptr for an unset template, or (logged) for one whose root carries no poolable component.
    IObjPooler* GetObj(engine::Scene& scene, const engine::Prefab* prefab);
    // As above, then `parent` becomes the copy's parent; the copy keeps its place in the world.
    IObjPooler* GetObj(engine::Scene& scene, const engine::Prefab* prefab, engine::Transform* parent);
    // Inactive() on every copy not already Inactive, fresh DontKnow ones included.
    void InactiveAll();

    std::size_t Count() const { return _listObj.size(); }
    IObjPooler* At(std::size_t index) const { return _listObj[index].obj; }

private:
    struct Entry {
        IObjPooler* obj;
        // Says whether a copy is still there; empty for a poolable object the engine does not track.
        std::shared_ptr<engine::Lifetime> lifetime;
    };

    void DropDestroyed();

    std::vector<Entry> _listObj;
};

} // namespace decant
