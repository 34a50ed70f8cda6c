#pragma once
// An authored reference to any engine object (asset, scene object or component) that is used
// through interface T. Value() resolves it afresh on every call, nothing is cached:
//   - unset or destroyed target: logs "<T> cannot be null!" and gives nullptr;
//   - a target that implements T is the answer;
//   - a scene object target answers with its first live component that implements T;
//   - anything else logs "Can't cast <target type> to <T>" against the target and gives nullptr.
// <T> is the interface's class name without namespaces ("IDataStorage"), so an interface needs no
// name of its own for these lines.

#include "data/AbstractInterfaceObject.h"
#include "data/ReadableTypeName.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

#include <type_traits>
#include <typeinfo>

namespace decant {

template <typename T> class InterfaceObject : public AbstractInterfaceObject {
    static_assert(std::is_polymorphic_v<T>, "an interface is reached by dynamic_cast");

public:
    InterfaceObject() = default;
    explicit InterfaceObject(engine::Object* target) : objTarget(target) {}

    bool HasValue() const override { return objTarget.Get() != nullptr; }

    T* Value() const {
        engine::Object* target = objTarget.Get();
        if (target == nullptr) {
            ReportMissingTarget(ReadableTypeName(typeid(T)));
            return nullptr;
        }
        if (auto* direct = dynamic_cast<T*>(target)) return direct;
        if (const auto* sceneObject = dynamic_cast<const engine::GameObject*>(target)) {
            if (T* component = sceneObject->GetComponent<T>()) return component;
        }
        ReportCannotCast(*target, ReadableTypeName(typeid(T)));
        return nullptr;
    }

    // What the reference points at; a Handle, so a destroyed target reads as unset.
    engine::Handle<engine::Object> objTarget;
};

} // namespace decant
