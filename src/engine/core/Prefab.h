#pragma once
// A template object: a name, an id (its instance id, used e.g. as a pool key) and a builder that
// makes the hierarchy and wires its internal references. Scene::Instantiate builds a fresh,
// independent copy named "<name>(Clone)".

#include "engine/core/Asset.h"

#include <functional>

namespace engine {

class GameObject;
class Scene;
class Transform;

class Prefab : public Asset {
public:
    // Builds the copy's root below `parent` (nullptr: a scene root) and returns it.
    using Builder = std::function<GameObject&(Scene& scene, Transform* parent)>;

    Prefab(std::string name, Builder builder) : Asset(std::move(name)), _builder(std::move(builder)) {}

    std::int32_t Id() const { return InstanceId(); }
    const Builder& GetBuilder() const { return _builder; }

private:
    Builder _builder;
};

// A prefab whose root carries a component T; Scene::Instantiate returns that component.
template <typename T> class PrefabOf : public Prefab {
public:
    using Prefab::Prefab;
};

} // namespace engine
