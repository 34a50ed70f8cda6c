#pragma once
// A scene object: a Transform, an ordered list of owned components, an active flag and a layer.
// Made and destroyed only through its Scene, which owns it. Destroy() stops its routines and
// disables it at once; the memory is freed at the end of the frame.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Scene;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    Scene& scene() const { return *_scene; }

    void SetName(std::string name);

    // Adds a component; Awake and OnEnable run before this returns if the object is active
    // (inside Scene::Instantiate, once the whole copy is built).
    template <typename T, typename... Args>
    requires std::is_base_of_v<Component, T> T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    // First component of kind T (which may be an interface), or nullptr. Destroyed ones are skipped.
    template <typename T> T* GetComponent() const {
        for (const auto& c : _components) {
            if (!c->IsAlive()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components) {
            if (!c->IsAlive()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // This object and its descendants, depth first in sibling order.
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy && IsAlive(); }
    void SetActive(bool active);

    int Layer() const { return _layer; }
    void SetLayer(int layer);

    // Kept when the scene changes (Scene::UnloadSceneObjects); applies to the root of the hierarchy.
    bool SurvivesSceneChange() const;
    void SetSurvivesSceneChange(bool survives);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    // Recomputes the cached hierarchy activity below this object and runs enable/disable hooks.
    void RefreshActiveInHierarchy();
    void OnBecameActive();
    void OnBecameInactive();

    template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!IsAlive()) return;
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (const auto& c : _components) {
            if (!c->IsAlive()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (const Transform* child : _transform._children) {
            child->gameObject().CollectInChildren<T>(out, includeInactive);
        }
    }

    Scene* _scene;
    Transform _transform{*this};
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _survivesSceneChange = false;
    int _layer = 0;
    std::uint32_t _sequence = 0; // creation order in the scene
};

// Here rather than in Component.cpp: the scene asks it of every component every frame.
inline bool Component::IsActiveAndEnabled() const {
    return IsAlive() && _enabled && _gameObject->ActiveInHierarchy();
}

template <typename T> T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

} // namespace engine
