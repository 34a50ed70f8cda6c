/*
 * Routes sound requests to one service that is created on demand. Calls that need a service go
 * through SoundManager() to Service(), which returns the held one or instantiates, initialises and
 * stores a new one; the two StopLoop overloads use LiveSoundManager() and so create nothing. When
 * no service can be made, callers get no sound, an empty handle, a fallback event or volume 1.
 */
#include "ui/SoundManagerEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "ui/AbstractSoundManager.h"
#include "ui/SoundManager.h"

namespace decant {

ISoundManager* SoundManagerEvent::LiveSoundManager() const {
    return _soundManager.Get();
}

ISoundManager* SoundManagerEvent::SoundManager() const {
    return Service().Get();
}

engine::Handle<AbstractSoundManager> SoundManagerEvent::Service() const {
    if (_soundManager.Get() != nullptr) return _soundManager;
    if (soundManagerTemplate == nullptr || scene == nullptr) {
        // Once: every effect would say it again.
        if (!_reportedNoService) {
            engine::Log::Error(*this, "No sound service: the sound event has no {0}",
                               soundManagerTemplate == nullptr ? "template" : "scene");
        }
        // Nothing clears this flag, so the error appears once for this asset even if the template
        // or scene is missing again later.
        _reportedNoService = true;
        return {};
    }
    // The decant:: prefix is needed: inside this class the plain name SoundManager finds the
    // member function, not the type.
    decant::SoundManager& made = scene->Instantiate(*soundManagerTemplate);
    // Instantiating runs the creation hook, unless it happens while a bigger copy is being built
    // (a bottle's OnEnable asking for the volume): initialised either way before it is handed out.
    made.Init();
    made.gameObject().SetSurvivesSceneChange(true);
    _soundManager = &made;
    return _soundManager;
}

void SoundManagerEvent::PlayEffect(const SoundClip& clip) {
    if (ISoundManager* service = SoundManager()) service->PlayEffect(clip);
}

engine::Handle<engine::AudioSource> SoundManagerEvent::PlayLoop(const SoundClip& clip) {
    ISoundManager* service = SoundManager();
    return service != nullptr ? service->PlayLoop(clip) : engine::Handle<engine::AudioSource>();
}

void SoundManagerEvent::StopLoop(const engine::Handle<engine::AudioSource>& source) {
    if (ISoundManager* service = LiveSoundManager()) service->StopLoop(source);
}

void SoundManagerEvent::StopLoop(const SoundClip& clip) {
    if (ISoundManager* service = LiveSoundManager()) service->StopLoop(clip);
}

// A subscription made on the fallback event is not carried over to a service made later; the
// subscriber has to ask again.
engine::Event<float>& SoundManagerEvent::OnMusicVolumeChanged() {
    ISoundManager* service = SoundManager();
    return service != nullptr ? service->OnMusicVolumeChanged() : _noMusicVolumeChanged;
}

engine::Event<float>& SoundManagerEvent::OnSoundVolumeChanged() {
    ISoundManager* service = SoundManager();
    return service != nullptr ? service->OnSoundVolumeChanged() : _noSoundVolumeChanged;
}

float SoundManagerEvent::MusicVolume() const {
    const ISoundManager* service = SoundManager();
    return service != nullptr ? service->MusicVolume() : 1.0f;
}

float SoundManagerEvent::SoundVolume() const {
    const ISoundManager* service = SoundManager();
    return service != nullptr ? service->SoundVolume() : 1.0f;
}

} // namespace decant
