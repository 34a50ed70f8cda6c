/*
 * Runs a component's wake, enable and disable hooks and hands its routines to the scene's runner.
 * _awoken lets Awake run once, and _onEnableCalled pairs each OnDisable with an earlier OnEnable,
 * whichever path gets there first. The accessors and routine calls dereference _gameObject, so
 * GameObject::Attach must have run before them.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Transform& Component::transform() const {
    return _gameObject->transform();
}
Scene& Component::scene() const {
    return _gameObject->scene();
}
const Time& Component::time() const {
    return _gameObject->scene().time();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before Awake only the flag changes; CallAwakeAndEnable reads it later.
    if (!IsAlive() || !_awoken) return;
    if (enabled && _gameObject->ActiveInHierarchy()) {
        _onEnableCalled = true;
        OnEnable();
    } else if (!enabled) {
        CallDisable();
    }
}

void Component::CallAwakeAndEnable() {
    if (!IsAlive()) return;
    if (!_awoken) {
        // Set before the call, so an Awake that toggles its own object's activity cannot enter
        // Awake again.
        _awoken = true;
        Awake();
    }
    // Awake may have disabled, deactivated or destroyed this component.
    if (IsAlive() && _enabled && !_onEnableCalled && _gameObject->ActiveInHierarchy()) {
        _onEnableCalled = true;
        OnEnable();
    }
}

void Component::CallDisable() {
    if (!_onEnableCalled) return;
    _onEnableCalled = false;
    OnDisable();
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!IsAlive() || !_gameObject->ActiveInHierarchy()) {
        Log::Error(this, "Routine couldn't be started because the object \"{0}\" is inactive or destroyed",
                   _gameObject->Name());
        return {};
    }
    return scene().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    scene().Routines().Stop(id);
}
void Component::StopAllRoutines() {
    scene().Routines().StopAll(this);
}
bool Component::IsRoutineRunning(RoutineId id) const {
    return scene().Routines().IsRunning(id);
}

} // namespace engine
