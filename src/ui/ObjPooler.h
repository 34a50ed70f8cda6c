#pragma once
// Base of the poolable components (toast messages, water streams): Active() shows the object,
// Inactive() hides it and hands it back to its pool. The status starts DontKnow.

#include "engine/core/Component.h"
#include "ui/IObjPooler.h"
#include "ui/ObjPoolerStatus.h"

namespace decant {

class ObjPooler : public engine::Component, public IObjPooler {
public:
    engine::GameObject& SceneObject() const override { return gameObject(); }
    ObjPoolerStatus PoolerStatus() const override { return _poolerStatus; }
    void SetPoolerStatus(ObjPoolerStatus status) override { _poolerStatus = status; }
    // Deactivates the scene object; the copy is then free for reuse.
    void Inactive() override;
    // Activates the scene object.
    virtual void Active();

private:
    ObjPoolerStatus _poolerStatus = ObjPoolerStatus::DontKnow;
};

} // namespace decant
