/*
 * Couples one callback to the service's effect volume, keeping the service handle and the token
 * together so that Stop can undo what Follow did.
 */
#include "ui/SoundVolumeFollower.h"

#include "ui/AbstractSoundManager.h"
#include "ui/SoundManagerEvent.h"

namespace decant {

void SoundVolumeFollower::Follow(SoundManagerEvent& soundManagerEvent, const engine::Object& owner,
                                 std::function<void(float)> onVolume) {
    Stop();
    AbstractSoundManager* service = soundManagerEvent.Service().Get();
    if (service == nullptr) return;
    _service = service;
    // Must run before the next line, which moves onVolume away.
    onVolume(service->SoundVolume());
    _token = service->OnSoundVolumeChanged().Subscribe(owner, std::move(onVolume));
}

void SoundVolumeFollower::Stop() {
    if (AbstractSoundManager* service = _service.Get()) service->OnSoundVolumeChanged().Unsubscribe(_token);
    _service.Reset();
    _token = engine::kNoSubscription;
}

} // namespace decant
