#pragma once
// Sizes an orthographic camera's view to the screen's shape, so that a reference area of the world
// stays in view: with `match` 0 the whole reference width is visible whatever the shape, with 1 the
// whole reference height, and values between blend the two heights linearly. The fit is made when
// the component is enabled and whenever UpdateView() is called; it does not follow a change of the
// screen's shape by itself (the host calls UpdateView() on a resize). Without a camera it logs
// "Camera is Null!" and changes nothing.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"

namespace decant {

class CameraFixAspect : public engine::Component {
public:
    // Authored.
    engine::Handle<engine::Camera> cam;
    float match = 0.0f;
    engine::Vec2 referenceWorldSize;
    engine::EventList<> onFit;

    // Code callbacks after each fit, before onFit.
    virtual engine::SubscriptionToken SubscribeOnFit(engine::Event<>::Callback callback);
    virtual void UnsubscribeOnFit(engine::SubscriptionToken token);

    virtual void UpdateView();

    // The orthographic size (half the visible height) that shows the reference area on a view of
    // `aspect` (width over height) with `match`, clamped to 0..1.
    static float OrthographicSizeFor(engine::Vec2 referenceWorldSize, float aspect, float match);

protected:
    void OnEnable() override;

private:
    engine::Event<> _onFit;
};

} // namespace decant
