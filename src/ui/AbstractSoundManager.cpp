/*
 * Plays one-shot effects through one shared source and loops through a source per clip, kept in a
 * map of handles. Both play calls run Init first if it has not run, so they work before the
 * creation hook. Volume changes go to the live sources first and then to the listeners.
 */
#include "ui/AbstractSoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace decant {

void AbstractSoundManager::Init() {
    if (_initialized) return;
    if (_effectSource == nullptr) _effectSource = &gameObject().AddComponent<engine::AudioSource>(_backend);
    if (_loopStore == nullptr) _loopStore = &transform();
    _initialized = true;
}

float AbstractSoundManager::SoundVolume() const {
    return _effectSource != nullptr ? _effectSource->Volume() : 1.0f;
}

void AbstractSoundManager::SetSoundVolume(float volume) {
    if (_effectSource != nullptr) _effectSource->SetVolume(volume);
    _onSoundVolumeChanged.Raise(volume);
}

void AbstractSoundManager::SetMusicVolume(float volume) {
    _musicVolume = volume;
    for (const auto& [clip, source] : _loopDict) {
        // A handle whose source was destroyed gives null and is skipped; its entry stays until
        // PlayLoop replaces it.
        if (engine::AudioSource* s = source.Get()) s->SetVolume(volume);
    }
    _onMusicVolumeChanged.Raise(volume);
}

void AbstractSoundManager::PlayEffect(const SoundClip& clip) {
    if (!_initialized) Init();
    if (clip == nullptr) {
        engine::Log::Warning(*this, "PlayEffect: no clip");
        return;
    }
    _effectSource->PlayOneShot(clip);
}

engine::Handle<engine::AudioSource> AbstractSoundManager::PlayLoop(const SoundClip& clip) {
    if (!_initialized) Init();
    if (clip == nullptr) {
        engine::Log::Warning(*this, "PlayLoop: no clip");
        return {};
    }
    // Null covers both a clip never looped and one whose source is gone; either way a new source
    // is made below and its handle overwrites the map entry.
    if (engine::AudioSource* known = GetLoopingSource(clip).Get()) {
        known->Play();
        return known;
    }
    auto& source = _loopStore->gameObject().AddComponent<engine::AudioSource>(_backend);
    source.SetLoop(true);
    source.SetVolume(_musicVolume);
    source.SetClip(clip);
    source.Play();
    _loopDict[clip->InstanceId()] = &source;
    return &source;
}

void AbstractSoundManager::StopLoop(const engine::Handle<engine::AudioSource>& source) {
    // The map entry is kept, so the next PlayLoop of the clip starts this same source again.
    if (engine::AudioSource* s = source.Get()) s->Stop();
}

void AbstractSoundManager::StopLoop(const SoundClip& clip) {
    StopLoop(GetLoopingSource(clip));
}

engine::Handle<engine::AudioSource> AbstractSoundManager::GetLoopingSource(const SoundClip& clip) const {
    if (clip == nullptr) return {};
    const auto found = _loopDict.find(clip->InstanceId());
    return found == _loopDict.end() ? engine::Handle<engine::AudioSource>() : found->second;
}

} // namespace decant
