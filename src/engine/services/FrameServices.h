#pragma once
// The scene object's component that drives the platform services once a frame: Tick in Update,
// OnPause when the app goes to the background or comes back, OnQuit when it is destroyed (the scene
// ends or the game quits). The services are owned elsewhere and must outlive it, or be removed.

#include "engine/core/Component.h"
#include "engine/services/IFrameService.h"

#include <vector>

namespace engine {

class FrameServices : public Component {
public:
    // The name of the scene object the game makes for it.
    static constexpr const char* kObjectName = "FrameServices";

    void Add(IFrameService& service);
    void Remove(IFrameService& service);

protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    std::vector<IFrameService*> _services;
};

} // namespace engine
