#pragma once
// The world of one run: owns every GameObject, the clock and the routines, and runs the frame.
//
// One Step() is one frame, in this order:
//   1. hooks.SampleInput, then the completions of finished background work
//   2. Start of components not yet started (created in an earlier frame), then every Update
//   3. routines waiting a frame, seconds or a condition
//   4. LateUpdate
//   5. hooks.Render
//   6. routines waiting for the end of the frame (a screen capture here sees the frame as drawn)
//   7. destroyed objects are freed (OnDestroy runs)
// Within steps 2 and 4, objects are visited in creation order and components in the order added.
// A component created during frame N gets its Start and first Update in frame N+1.

#include "engine/core/BackgroundWork.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

// What the platform plugs into a frame: input sampling before updates, drawing after LateUpdate.
class FrameHooks {
public:
    virtual ~FrameHooks() = default;
    virtual void SampleInput(Scene& /*scene*/) {}
    virtual void Render(Scene& /*scene*/) {}
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Made below a destroyed parent, the object is destroyed with it at once.
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    template <typename T> T& Instantiate(const PrefabOf<T>& prefab, Transform* parent = nullptr);

    // Stops the object's routines and disables it (and its children) at once; frees it at the end
    // of the frame. Destroying twice is harmless.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    // Destroys every root object that does not survive scene changes.
    void UnloadSceneObjects();

    // Runs one frame; realDeltaSeconds is the real time since the last frame.
    void Step(float realDeltaSeconds);
    // The app went to the background (true) or came back (false): OnApplicationPause on every
    // active and enabled component.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return _paused; }

    void SetFrameHooks(FrameHooks* hooks) { _hooks = hooks; }

    // The one queue of work done off the frame; made on first use, so most runs start no thread.
    BackgroundWork& Work();

    const Time& time() const { return _time; }
    void SetTimeScale(float scale) { _time.timeScale = scale; }
    RoutineRunner& Routines() { return _routines; }
    const RoutineClock& Clock() const { return _clock; }

    const std::vector<Transform*>& RootTransforms() const { return _roots; }
    std::size_t ObjectCount() const { return _objects.size(); }
    // First live root object of that name.
    GameObject* FindRoot(std::string_view name) const;

    // Calls fn(T&) for every live component of kind T on an active object, enabled or not, in
    // creation order.
    template <typename T, typename Fn> void ForEachComponent(Fn&& fn) const {
        for (const auto& object : _objects) {
            if (!object->ActiveInHierarchy()) continue;
            for (const auto& c : object->_components) {
                if (!c->IsAlive()) continue;
                if (auto* t = dynamic_cast<T*>(c.get())) fn(*t);
            }
        }
    }

    // Defers Awake/OnEnable of components added while a batch is open until the outermost batch
    // closes, so a builder can wire references first. Instantiate opens one itself.
    class ConstructionBatch {
    public:
        explicit ConstructionBatch(Scene& scene);
        ~ConstructionBatch();
        ConstructionBatch(const ConstructionBatch&) = delete;
        ConstructionBatch& operator=(const ConstructionBatch&) = delete;

    private:
        Scene& _scene;
    };

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;

    void OnComponentAdded(Component& component);
    void RunUpdates();
    void RunLateUpdates();
    void FreeDestroyed();
    void MarkDestroyed(GameObject& object);
    void SyncClock();
    void MergeNewComponents();

    std::vector<std::unique_ptr<GameObject>> _objects; // creation order
    std::vector<Transform*> _roots;                    // root sibling order
    std::vector<Component*> _pendingAwake;
    std::vector<Component*> _destroyedComponents;
    bool _hasDestroyed = false;
    int _batchDepth = 0;
    Time _time;
    RoutineClock _clock;
    RoutineRunner _routines;
    FrameHooks* _hooks = nullptr;
    bool _paused = false;
    std::unique_ptr<BackgroundWork> _work;
    // The components each pass visits, sorted by visiting order. Components come in through
    // _newComponents at the start of the next frame (so a pass never sees its list change), leave
    // _unstarted once started, and leave the update lists once their default hook has run; every
    // list drops a component before it is freed.
    std::vector<Component*> _newComponents;
    std::vector<Component*> _unstarted;
    std::vector<Component*> _updaters;
    std::vector<Component*> _lateUpdaters;
    std::uint32_t _nextObjectSequence = 0;
    std::uint32_t _nextComponentSequence = 0;
};

template <typename T> T& Scene::Instantiate(const PrefabOf<T>& prefab, Transform* parent) {
    GameObject& root = Instantiate(static_cast<const Prefab&>(prefab), parent);
    T* component = root.GetComponent<T>();
    // A typed prefab whose builder forgot its component is a programming error.
    if (!component) std::abort();
    return *component;
}

} // namespace engine
