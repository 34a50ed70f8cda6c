#pragma once
// The sound service as a component: one effect source for every effect, and one looping source per
// clip, made on the clip's first PlayLoop on the loop store's object and kept. Both sources may be
// authored; what is missing is made at Init, which the creation hook (Awake) runs.
//
// Rules callers rely on:
// - SoundVolume is the effect source's volume; setting it raises OnSoundVolumeChanged. Setting
//   MusicVolume sets every looping source and raises OnMusicVolumeChanged.
// - PlayLoop of a clip that has a source starts that source again (from its start) and returns it.
//   A new looping source starts at MusicVolume.
// - Looping sources are known by the clip's instance id, and a source that is gone (its object
//   destroyed) is made again on the next PlayLoop.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "ui/ISoundManager.h"

#include <cstdint>
#include <map>

namespace engine {
class IAudioBackend;
class Transform;
} // namespace engine

namespace decant {

class AbstractSoundManager : public engine::Component, public ISoundManager {
public:
    // The backend the sources it makes play on; the host's, alive for the run.
    explicit AbstractSoundManager(engine::IAudioBackend& backend) : _backend(backend) {}

    // --- ISoundManager, in its order ---------------------------------------------------------------
    void PlayEffect(const SoundClip& clip) override;
    engine::Handle<engine::AudioSource> PlayLoop(const SoundClip& clip) override;
    void StopLoop(const engine::Handle<engine::AudioSource>& source) override;
    void StopLoop(const SoundClip& clip) override;
    engine::Event<float>& OnMusicVolumeChanged() override { return _onMusicVolumeChanged; }
    engine::Event<float>& OnSoundVolumeChanged() override { return _onSoundVolumeChanged; }
    float MusicVolume() const override { return _musicVolume; }
    float SoundVolume() const override;

    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    // The clip's looping source, or none.
    engine::Handle<engine::AudioSource> GetLoopingSource(const SoundClip& clip) const;

    // The creation hook: runs Init.
    virtual void OnCreated() { Init(); }
    // Runs when the component is destroyed; nothing here.
    virtual void UnInit() {}
    // Adds the effect source if none was authored and takes the own object as loop store if none
    // was; once.
    virtual void Init();

    bool Initialized() const { return _initialized; }
    engine::AudioSource* EffectSource() const { return _effectSource; }

    // Authored (optional), observed: the effect source and the loop store, in this hierarchy.
    engine::AudioSource* _effectSource = nullptr;
    engine::Transform* _loopStore = nullptr;

protected:
    void Awake() override { OnCreated(); }
    void OnDestroy() override { UnInit(); }

    bool _initialized = false;
    float _musicVolume = 1.0f;

private:
    engine::IAudioBackend& _backend;
    std::map<std::int32_t, engine::Handle<engine::AudioSource>> _loopDict; // by the clip's instance id
    engine::Event<float> _onMusicVolumeChanged;
    engine::Event<float> _onSoundVolumeChanged;
};

} // namespace decant
