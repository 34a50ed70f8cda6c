#pragma once
// A view's subscription to the effect volume of the sound service: Follow subscribes and hands the
// current volume over at once; Stop takes the subscription off the very service it was put on,
// even when the sound event has made a new service since (a token means nothing to another one).

#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <functional>

namespace engine {
class Object;
} // namespace engine

namespace decant {

class AbstractSoundManager;
class SoundManagerEvent;

class SoundVolumeFollower {
public:
    // Stops any earlier subscription first. `onVolume` is skipped once `owner` is destroyed.
    void Follow(SoundManagerEvent& soundManagerEvent, const engine::Object& owner,
                std::function<void(float)> onVolume);
    void Stop();
    bool Following() const { return _service.Get() != nullptr; }

private:
    engine::Handle<AbstractSoundManager> _service;
    engine::SubscriptionToken _token = engine::kNoSubscription;
};

} // namespace decant
