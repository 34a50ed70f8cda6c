/*
 * Passes the component's update, pause and destroy calls on to the registered services, in the
 * order they were added.
 */
#include "engine/services/FrameServices.h"

#include "engine/core/Component.h"

#include <algorithm>

namespace engine {

void FrameServices::Add(IFrameService& service) {
    // A service listed twice would tick twice a frame.
    if (std::find(_services.begin(), _services.end(), &service) != _services.end()) return;
    _services.push_back(&service);
}

void FrameServices::Remove(IFrameService& service) {
    std::erase(_services, &service);
}

void FrameServices::Update() {
    // A copy: a service's work (a share's completion) may add or remove services.
    const std::vector<IFrameService*> services = _services;
    for (IFrameService* service : services) {
        // An earlier service may have removed this one, and its pointer may dangle by now. One
        // added meanwhile waits for the next Update.
        if (std::find(_services.begin(), _services.end(), service) == _services.end()) continue;
        service->Tick(time());
    }
}

void FrameServices::OnApplicationPause(bool paused) {
    for (IFrameService* service : _services)
        service->OnPause(paused);
}

void FrameServices::OnDestroy() {
    for (IFrameService* service : _services)
        service->OnQuit();
    _services.clear();
}

} // namespace engine
