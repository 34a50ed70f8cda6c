#pragma once
// The sound service's contract: effects played once on one shared source, loops (the music) on a
// source per clip, and the two volumes, effects and loops, that the switches set.

#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace decant {

using SoundClip = std::shared_ptr<const engine::AudioClip>;

class ISoundManager {
public:
    virtual ~ISoundManager() = default;

    // Once on the effect source, overlapping the effects already playing.
    virtual void PlayEffect(const SoundClip& clip) = 0;
    // In a loop on the clip's own source, which is returned (none when it cannot play).
    virtual engine::Handle<engine::AudioSource> PlayLoop(const SoundClip& clip) = 0;
    virtual void StopLoop(const engine::Handle<engine::AudioSource>& source) = 0;
    // The clip's looping source, if there is one.
    virtual void StopLoop(const SoundClip& clip) = 0;
    // Told the new loop volume and the new effect volume.
    virtual engine::Event<float>& OnMusicVolumeChanged() = 0;
    virtual engine::Event<float>& OnSoundVolumeChanged() = 0;
    virtual float MusicVolume() const = 0;
    virtual float SoundVolume() const = 0;
};

} // namespace decant
