#include "engine/core/Scene.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {
namespace {
// The clocks of this thread's live scenes, oldest first: when the current one goes, the newest
// remaining one takes over, whatever order the scenes go in.
thread_local std::vector<const RoutineClock*> gLiveClocks;
} // namespace

Scene::Scene() {
    gLiveClocks.push_back(&_clock);
    RoutineClock::SetCurrent(&_clock);
}

Scene::~Scene() {
    // Background jobs may still run; join them before their completions' owners go.
    _work.reset();
    // Routine frames may hold references into objects: end them first, then run the usual
    // disable/destroy hooks so components can let go of shared assets.
    _routines.Clear();
    const std::vector<Transform*> roots = _roots;
    for (Transform* root : roots)
        Destroy(root->gameObject());
    FreeDestroyed();
    _routines.Clear();
    _objects.clear();
    std::erase(gLiveClocks, &_clock);
    if (&RoutineClock::Current() == &_clock)
        RoutineClock::SetCurrent(gLiveClocks.empty() ? nullptr : gLiveClocks.back());
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *object;
    ref._sequence = _nextObjectSequence++;
    _objects.push_back(std::move(object));
    if (parent) {
        ref._transform._parent = parent;
        parent->_children.push_back(&ref._transform);
        ref._activeInHierarchy = parent->gameObject()._activeInHierarchy;
    } else {
        _roots.push_back(&ref._transform);
    }
    // A child lives as long as its parent; left alive it would outlive the parent's memory.
    if (parent && !parent->gameObject().IsAlive()) Destroy(ref);
    return ref;
}

GameObject& Scene::Instantiate(const Prefab& prefab, Transform* parent) {
    ConstructionBatch batch(*this);
    GameObject& root = prefab.GetBuilder()(*this, parent);
    root.SetName(prefab.Name() + "(Clone)");
    return root;
}

Scene::ConstructionBatch::ConstructionBatch(Scene& scene) : _scene(scene) {
    ++_scene._batchDepth;
}

Scene::ConstructionBatch::~ConstructionBatch() {
    if (--_scene._batchDepth > 0) return;
    // Awake may add further components; they are woken in the same pass.
    std::vector<Component*> pending;
    pending.swap(_scene._pendingAwake);
    for (Component* c : pending) {
        if (c->gameObject().ActiveInHierarchy()) c->CallAwakeAndEnable();
    }
}

void Scene::OnComponentAdded(Component& component) {
    component._createdFrame = _time.frameCount;
    component._order = (std::uint64_t{component.gameObject()._sequence} << 32) | _nextComponentSequence++;
    _newComponents.push_back(&component);
    if (!component.gameObject().ActiveInHierarchy()) return; // woken when the object activates
    if (_batchDepth > 0) {
        _pendingAwake.push_back(&component);
        return;
    }
    component.CallAwakeAndEnable();
}

void Scene::MarkDestroyed(GameObject& object) {
    if (!object.IsAlive()) return;
    for (auto& c : object._components)
        c->CallDisable();
    // Only after every OnDisable: one of them may start a routine on a sibling.
    for (auto& c : object._components)
        c->StopAllRoutines();
    for (auto& c : object._components)
        c->MarkDestroyed();
    object.MarkDestroyed();
    const std::vector<Transform*> children = object._transform._children; // hooks may reparent
    for (Transform* child : children)
        MarkDestroyed(child->gameObject());
}

void Scene::Destroy(GameObject& object) {
    if (!object.IsAlive()) return;
    MarkDestroyed(object);
    _hasDestroyed = true;
}

void Scene::Destroy(Component& component) {
    if (!component.IsAlive()) return;
    component.CallDisable();
    component.StopAllRoutines();
    component.MarkDestroyed();
    _destroyedComponents.push_back(&component);
    _hasDestroyed = true;
}

void Scene::UnloadSceneObjects() {
    const std::vector<Transform*> roots = _roots;
    for (Transform* root : roots) {
        if (!root->gameObject()._survivesSceneChange) Destroy(root->gameObject());
    }
}

GameObject* Scene::FindRoot(std::string_view name) const {
    for (Transform* root : _roots) {
        if (root->gameObject().IsAlive() && root->gameObject().Name() == name) return &root->gameObject();
    }
    return nullptr;
}

void Scene::SyncClock() {
    _clock.frame = _time.frameCount;
    _clock.time = _time.time;
    _clock.realtime = _time.realtimeSinceStartup;
}

void Scene::Step(float realDeltaSeconds) {
    RoutineClock::SetCurrent(&_clock);
    const float real = std::max(0.0f, realDeltaSeconds);
    _time.unscaledDeltaTime = real;
    _time.deltaTime = std::min(real, _time.maximumDeltaTime) * _time.timeScale;
    _time.time += _time.deltaTime;
    _time.realtimeSinceStartup += real;
    ++_time.frameCount;
    _clock.inEndOfFrame = false;
    SyncClock();

    if (_hooks) _hooks->SampleInput(*this);
    if (_work) _work->RunCompletions();
    RunUpdates();
    _routines.Step(_clock, RoutinePhase::Update);
    RunLateUpdates();
    if (_hooks) _hooks->Render(*this);
    _clock.inEndOfFrame = true;
    _routines.Step(_clock, RoutinePhase::EndOfFrame);
    FreeDestroyed();
    _clock.inEndOfFrame = false;
}

BackgroundWork& Scene::Work() {
    if (!_work) _work = MakeBackgroundWork();
    return *_work;
}

void Scene::MergeNewComponents() {
    if (_newComponents.empty()) return;
    auto byOrder = [](const Component* a, const Component* b) { return a->_order < b->_order; };
    std::sort(_newComponents.begin(), _newComponents.end(), byOrder);
    for (std::vector<Component*>* list : {&_unstarted, &_updaters, &_lateUpdaters}) {
        const auto middle = static_cast<std::ptrdiff_t>(list->size());
        list->insert(list->end(), _newComponents.begin(), _newComponents.end());
        std::inplace_merge(list->begin(), list->begin() + middle, list->end(), byOrder);
    }
    _newComponents.clear();
}

void Scene::RunUpdates() {
    // Components made during this frame join the lists only now, so the lists stay put during a pass.
    MergeNewComponents();
    const std::int64_t frame = _time.frameCount;
    auto eligible = [frame](const Component& c) {
        return c._createdFrame < frame && c._awoken && c.IsActiveAndEnabled();
    };
    bool started = false;
    for (Component* c : _unstarted) {
        if (!c->_started && eligible(*c)) {
            c->_started = true;
            started = true;
            c->Start();
        }
    }
    bool dropUpdaters = false;
    for (std::size_t i = 0; i < _updaters.size(); ++i) {
        Component& c = *_updaters[i];
        // A component activated during this pass starts before its first update.
        if (!eligible(c)) continue;
        if (!c._started) {
            c._started = true;
            started = true;
            c.Start();
            if (!eligible(c)) continue;
        }
        c.Update();
        if (!c._hasUpdate) dropUpdaters = true;
    }
    if (started) std::erase_if(_unstarted, [](const Component* c) { return c->_started; });
    if (dropUpdaters) std::erase_if(_updaters, [](const Component* c) { return !c->_hasUpdate; });
}

void Scene::RunLateUpdates() {
    const std::int64_t frame = _time.frameCount;
    bool drop = false;
    for (std::size_t i = 0; i < _lateUpdaters.size(); ++i) {
        Component& c = *_lateUpdaters[i];
        if (c._started && c._createdFrame < frame && c.IsActiveAndEnabled()) {
            c.LateUpdate();
            if (!c._hasLateUpdate) drop = true;
        }
    }
    if (drop) std::erase_if(_lateUpdaters, [](const Component* c) { return !c->_hasLateUpdate; });
}

void Scene::SetApplicationPaused(bool paused) {
    _paused = paused;
    const std::size_t objectCount = _objects.size();
    for (std::size_t i = 0; i < objectCount; ++i) {
        GameObject& object = *_objects[i];
        if (!object.ActiveInHierarchy()) continue;
        for (std::size_t k = 0; k < object._components.size(); ++k) {
            Component& c = *object._components[k];
            if (c._awoken && c.IsActiveAndEnabled()) c.OnApplicationPause(paused);
        }
    }
}

void Scene::FreeDestroyed() {
    // OnDestroy may destroy more; loop until nothing new is marked.
    while (_hasDestroyed) {
        _hasDestroyed = false;
        std::vector<Component*> components;
        components.swap(_destroyedComponents);
        // Only the objects dead before the hooks run are freed in this pass: one destroyed by an
        // OnDestroy gets its own OnDestroy in the next pass.
        std::vector<GameObject*> dying;
        for (const auto& object : _objects) {
            if (!object->IsAlive()) dying.push_back(object.get());
        }
        for (Component* c : components) {
            if (!c->_awoken) continue;
            c->_awoken = false; // OnDestroy runs once
            c->OnDestroy();
        }
        for (GameObject* dead : dying) {
            GameObject& object = *dead;
            for (std::size_t k = 0; k < object._components.size(); ++k) {
                Component& c = *object._components[k];
                if (!c._awoken) continue;
                c._awoken = false;
                c.OnDestroy();
            }
        }
        // Every component freed below is dead or on a dead object; the pass lists let go of them first.
        auto freed = [](const Component* c) { return !c->IsAlive() || !c->gameObject().IsAlive(); };
        for (std::vector<Component*>* list : {&_newComponents, &_unstarted, &_updaters, &_lateUpdaters})
            std::erase_if(*list, freed);
        // Free destroyed components of living objects.
        for (Component* c : components) {
            GameObject& owner = c->gameObject();
            if (!owner.IsAlive()) continue;
            std::erase_if(owner._components,
                          [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        // Unlink the dying from the root list and from every parent that stays, then free them.
        std::sort(dying.begin(), dying.end());
        auto isDying = [&dying](const GameObject* o) {
            return std::binary_search(dying.begin(), dying.end(), o);
        };
        std::erase_if(_roots, [&](Transform* t) { return isDying(&t->gameObject()); });
        for (auto& object : _objects) {
            if (isDying(object.get())) continue;
            std::erase_if(object->_transform._children,
                          [&](Transform* t) { return isDying(&t->gameObject()); });
        }
        std::erase_if(_objects, [&](const std::unique_ptr<GameObject>& o) { return isDying(o.get()); });
    }
}

} // namespace engine
