/*
 * Keeps each object's cached activity in step with its own flag and its parent's, and turns
 * changes into component hooks. SetActive leads to RefreshActiveInHierarchy, which handles this
 * object's components first and then recurses into the children. While a scene batch is open,
 * waking is put off through _pendingAwake, but going inactive takes effect at once.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : Object(std::move(name)), _scene(&scene) {
}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
    // Components carry the object's name too, so a log line about one shows it.
    for (auto& c : _components)
        c->SetName(name);
    Object::SetName(std::move(name));
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._gameObject = this;
    c.SetName(Name());
    _components.push_back(std::move(component));
    // Comes last because hooks may run from here, and they need the owner and name set.
    _scene->OnComponentAdded(c);
}

void GameObject::SetActive(bool active) {
    if (!IsAlive() || _activeSelf == active) return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = _transform._parent;
    const bool now = _activeSelf && (parent == nullptr || parent->gameObject()._activeInHierarchy);
    // No change ends the walk: under an inactive parent, SetActive(true) alters only _activeSelf
    // and no hook runs.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    if (now) {
        OnBecameActive();
    } else {
        OnBecameInactive();
    }
    // Children follow; copy the list since hooks may reparent.
    const std::vector<Transform*> children = _transform._children;
    for (Transform* child : children)
        child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::OnBecameActive() {
    if (_scene->_batchDepth > 0) {
        // The batch wakes them when it closes, if the object is still active then.
        for (auto& c : _components)
            _scene->_pendingAwake.push_back(c.get());
        return;
    }
    // The count is fixed first because a hook may add components, which Attach reports separately;
    // the loop also stops once a hook deactivates the object.
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count && _activeInHierarchy; ++i)
        _components[i]->CallAwakeAndEnable();
}

void GameObject::OnBecameInactive() {
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        c.CallDisable();
        c.StopAllRoutines();
    }
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error(this, "Layer {0} is outside 0..31; kept {1}", layer, _layer);
        return;
    }
    _layer = layer;
}

bool GameObject::SurvivesSceneChange() const {
    return const_cast<GameObject*>(this)->_transform.Root().gameObject()._survivesSceneChange;
}

void GameObject::SetSurvivesSceneChange(bool survives) {
    _transform.Root().gameObject()._survivesSceneChange = survives;
}

} // namespace engine
