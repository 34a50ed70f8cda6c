#pragma once
// The game's sound service: an AbstractSoundManager that follows the two saved switches, sound for
// the effects and music for the loops, setting each volume to 1 (on) or 0 (off). The switches are
// read at Init and followed through their change events from then on, until the service is
// destroyed. A switch that is not set leaves its volume at 1, with an error.

#include "engine/core/Event.h"
#include "ui/AbstractSoundManager.h"

namespace decant {

class SavedDataBoolObject;

class SoundManager : public AbstractSoundManager {
public:
    using AbstractSoundManager::AbstractSoundManager;

    void Init() override;
    void UnInit() override;

    // Authored: saved values, shared assets alive for the run.
    SavedDataBoolObject* soundOnSwitch = nullptr;
    SavedDataBoolObject* musicOnSwitch = nullptr;

private:
    void OnSoundSwitchChanged(bool on) { SetSoundVolume(on ? 1.0f : 0.0f); }
    void OnMusicSwitchChanged(bool on) { SetMusicVolume(on ? 1.0f : 0.0f); }

    engine::SubscriptionToken _soundSubscription = engine::kNoSubscription;
    engine::SubscriptionToken _musicSubscription = engine::kNoSubscription;
};

} // namespace decant
