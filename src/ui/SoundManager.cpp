/*
 * Copies two saved on/off values into the music and effect volumes. Init subscribes to a switch
 * and then reads it once, after which its change events drive the volume; UnInit takes both
 * subscriptions off with the stored tokens.
 */
#include "ui/SoundManager.h"

#include "data/SavedDataBoolObject.h"
#include "engine/core/Log.h"

namespace decant {

void SoundManager::Init() {
    // Makes a repeat call harmless: SoundManagerEvent::Service calls Init on a new copy even when
    // the creation hook has already run it.
    if (_initialized) return;
    AbstractSoundManager::Init();
    // Taken off and put on again, so the service is subscribed exactly once.
    UnInit();
    if (musicOnSwitch != nullptr) {
        _musicSubscription =
            musicOnSwitch->OnValueChanged.Subscribe(*this, [this](bool on) { OnMusicSwitchChanged(on); });
        SetMusicVolume(musicOnSwitch->Value() ? 1.0f : 0.0f);
    } else {
        engine::Log::Error(*this, "No music switch: the music plays at full volume");
    }
    if (soundOnSwitch != nullptr) {
        _soundSubscription =
            soundOnSwitch->OnValueChanged.Subscribe(*this, [this](bool on) { OnSoundSwitchChanged(on); });
        SetSoundVolume(soundOnSwitch->Value() ? 1.0f : 0.0f);
    } else {
        engine::Log::Error(*this, "No sound switch: the effects play at full volume");
    }
}

void SoundManager::UnInit() {
    if (musicOnSwitch != nullptr) musicOnSwitch->OnValueChanged.Unsubscribe(_musicSubscription);
    if (soundOnSwitch != nullptr) soundOnSwitch->OnValueChanged.Unsubscribe(_soundSubscription);
    _musicSubscription = engine::kNoSubscription;
    _soundSubscription = engine::kNoSubscription;
}

} // namespace decant
