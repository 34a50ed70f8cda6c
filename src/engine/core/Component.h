#pragma once
// Behaviour attached to a GameObject. The engine calls the lifecycle hooks:
//   Awake       once, when the component is created on an active object (or when its object first
//               becomes active); inside Scene::Instantiate, after the whole copy is built.
//   OnEnable    after Awake, and whenever it becomes active and enabled again.
//   Start       once, in the first frame after the one it was created in, before its first Update.
//   Update      every frame while active and enabled, before routines are stepped.
//   LateUpdate  every frame after routines are stepped.
//   OnDisable   when disabled, deactivated or destroyed.
//   OnDestroy   when the destroyed component is freed at the end of the frame.
//   OnApplicationPause(paused)  when the app goes to the background (true) or comes back (false).
// Deactivating the object stops every routine of the component; disabling only the component
// does not (it merely stops Update).

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineRunner.h"

#include <cstdint>

namespace engine {

class GameObject;
class Transform;
class Scene;
struct Time;

class Component : public Object {
public:
    Component() = default;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    Scene& scene() const;
    const Time& time() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // True when the component is enabled and its object active in the hierarchy, and it is not destroyed.
    bool IsActiveAndEnabled() const;

    // Takes a routine whose first step has already run (calling the routine function ran it).
    // On an inactive or destroyed component the routine is dropped with an error, as nothing would
    // ever step it.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;

    template <typename T> T* GetComponent() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The scene stops calling a component whose Update or LateUpdate is the one below (an override
    // must not call it), so components without per-frame work cost nothing per frame.
    virtual void Update() { _hasUpdate = false; }
    virtual void LateUpdate() { _hasLateUpdate = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class GameObject;
    friend class Scene;

    void CallAwakeAndEnable();
    void CallDisable();

    GameObject* _gameObject = nullptr;
    std::int64_t _createdFrame = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _onEnableCalled = false; // between OnEnable and OnDisable
    bool _hasUpdate = true;       // until the default Update has run once
    bool _hasLateUpdate = true;
    std::uint64_t _order = 0; // visiting order: object creation, then order added
};

} // namespace engine

// Component::GetComponent is defined at the end of GameObject.h.
#include "engine/core/GameObject.h"
