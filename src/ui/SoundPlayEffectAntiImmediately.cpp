/*
 * Limits how often a clip sounds by comparing the clock with the time stored under that clip's
 * instance id, and passes requests that come late enough to the sound event.
 */
#include "ui/SoundPlayEffectAntiImmediately.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "ui/SoundManagerEvent.h"

namespace decant {

double SoundPlayEffectAntiImmediately::GetTime() const {
    return clock != nullptr ? clock->realtimeSinceStartup : 0.0;
}

double SoundPlayEffectAntiImmediately::GetPlayTime(const SoundClip& clip) const {
    if (clip == nullptr) return 0.0;
    const auto found = _data.find(clip->InstanceId());
    return found == _data.end() ? 0.0 : found->second;
}

void SoundPlayEffectAntiImmediately::PlayEffect(const SoundClip& clip) {
    if (clip == nullptr) {
        engine::Log::Warning(*this, "PlayEffect: no clip");
        return;
    }
    const double last = GetPlayTime(clip);
    const double now = GetTime();
    // With deltaTime 0.1 and a last play at 5.0, a request at 5.05 is dropped and one at 5.2
    // plays. A dropped request leaves the stored time alone, so steady requests do not postpone
    // the next play.
    if (now - last < deltaTime) return;
    if (soundManagerEvent == nullptr) {
        engine::Log::Error(*this, "No sound event: \"{0}\" is not played", clip->Name());
        return;
    }
    soundManagerEvent->PlayEffect(clip);
    _data[clip->InstanceId()] = now;
}

} // namespace decant
