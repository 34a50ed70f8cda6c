#pragma once
// What the pool needs of a poolable object: its scene object, its status and a way to switch it
// off. A copy becomes reusable only by switching itself off with Inactive().

#include "ui/ObjPoolerStatus.h"

namespace engine {
class GameObject;
}

namespace decant {

class IObjPooler {
public:
    virtual ~IObjPooler() = default;

    virtual void Inactive() = 0;
    virtual engine::GameObject& SceneObject() const = 0;
    virtual ObjPoolerStatus PoolerStatus() const = 0;
    virtual void SetPoolerStatus(ObjPoolerStatus status) = 0;
};

} // namespace decant
