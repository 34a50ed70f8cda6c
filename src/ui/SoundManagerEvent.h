#pragma once
// The shared way to the sound service: a shared asset that forwards the sound contract to the live
// service, which it makes on first use as a copy of its template that survives scene changes.
//
// Rules callers rely on:
// - PlayEffect, PlayLoop, the volume reads and the volume events make the service when there is
//   none; StopLoop never does: with no service there is nothing to stop.
// - The service is held by Handle: when its object has been destroyed (a test's scene, say), the
//   next use makes a new one instead of reaching a freed one.
// - Without a template or a scene nothing is made: effects are skipped with an error, volumes read
//   1, and the events handed out are never raised.

#include "engine/core/Asset.h"
#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "ui/ISoundManager.h"

namespace engine {
class Scene;
} // namespace engine

namespace decant {

class AbstractSoundManager;
class SoundManager;

class SoundManagerEvent : public engine::Asset, public ISoundManager {
public:
    // --- ISoundManager, in its order ---------------------------------------------------------------
    void PlayEffect(const SoundClip& clip) override;
    engine::Handle<engine::AudioSource> PlayLoop(const SoundClip& clip) override;
    void StopLoop(const engine::Handle<engine::AudioSource>& source) override;
    void StopLoop(const SoundClip& clip) override;
    engine::Event<float>& OnMusicVolumeChanged() override;
    engine::Event<float>& OnSoundVolumeChanged() override;
    float MusicVolume() const override;
    float SoundVolume() const override;

    // The live service, made on first use (and again once it is gone); nullptr without a template.
    ISoundManager* SoundManager() const;
    // The same, as the component it is.
    engine::Handle<AbstractSoundManager> Service() const;
    // PlayLoop for callback lists, which take no result.
    void PlayALoop(const SoundClip& clip) { PlayLoop(clip); }
    // The service if one is alive, without making one.
    ISoundManager* LiveSoundManager() const;

    // Authored: the service's template, and the scene its copy is made in (the run's).
    const engine::PrefabOf<decant::SoundManager>* soundManagerTemplate = nullptr;
    engine::Scene* scene = nullptr;

private:
    mutable engine::Handle<AbstractSoundManager> _soundManager;
    mutable bool _reportedNoService = false;
    // Handed out when there is no service, so a subscriber has something to subscribe to.
    engine::Event<float> _noMusicVolumeChanged;
    engine::Event<float> _noSoundVolumeChanged;
};

} // namespace decant
