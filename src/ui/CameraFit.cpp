/*
 * Works out an orthographic size from a reference area and the camera's aspect, sets it on the
 * camera and then tells the listeners, who therefore see the new size.
 */
#include "ui/CameraFit.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace decant {

engine::SubscriptionToken CameraFixAspect::SubscribeOnFit(engine::Event<>::Callback callback) {
    return _onFit.Subscribe(std::move(callback));
}

void CameraFixAspect::UnsubscribeOnFit(engine::SubscriptionToken token) {
    _onFit.Unsubscribe(token);
}

void CameraFixAspect::OnEnable() {
    UpdateView();
}

float CameraFixAspect::OrthographicSizeFor(engine::Vec2 referenceWorldSize, float aspect, float match) {
    const float m = std::clamp(match, 0.0f, 1.0f);
    // The height that shows the whole reference width, blended towards the reference height.
    const float heightForWidth = referenceWorldSize.x / aspect;
    // With a 10 by 16 reference and aspect 0.5, heightForWidth is 20: match 0 gives size 10, match
    // 1 gives 8 and match 0.5 gives 9.
    return 0.5f * (heightForWidth + m * (referenceWorldSize.y - heightForWidth));
}

void CameraFixAspect::UpdateView() {
    engine::Camera* camera = cam.Get();
    if (camera == nullptr) {
        engine::Log::Error("CameraFixAspect", "Camera is Null!");
        return;
    }
    camera->SetOrthographicSize(OrthographicSizeFor(referenceWorldSize, camera->Aspect(), match));
    _onFit.Raise();
    onFit.Invoke();
}

} // namespace decant
