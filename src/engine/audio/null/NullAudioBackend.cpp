/*
 * Imitates playback with a record per voice and a list of one-shots, whose clocks advance in
 * Update. Clips end, loops wrap and one-shots expire only there, so between updates the state
 * changes by calls alone. A one-shot carries its owner's id, by which SetVolume and Stop find it.
 * Calls with an unknown id change nothing.
 */
#include "engine/audio/null/NullAudioBackend.h"

#include "engine/audio/AudioClip.h"

#include <cmath>

namespace engine {

VoiceId NullAudioBackend::CreateVoice() {
    const VoiceId id = ++_nextVoice;
    _voices.emplace(id, Voice{});
    return id;
}

void NullAudioBackend::DestroyVoice(VoiceId voice) {
    // Removes the voice's one-shots, which erasing the voice alone would leave in the list without
    // an owner.
    Stop(voice);
    _voices.erase(voice);
}

NullAudioBackend::Voice* NullAudioBackend::Get(VoiceId voice) {
    const auto found = _voices.find(voice);
    return found == _voices.end() ? nullptr : &found->second;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
    const auto found = _voices.find(voice);
    return found == _voices.end() ? nullptr : &found->second;
}

void NullAudioBackend::SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
    Voice* v = Get(voice);
    if (v == nullptr) return;
    v->clip = std::move(clip);
    v->playing = false;
    v->time = 0.0;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    Voice* v = Get(voice);
    if (v == nullptr) return;
    v->volume = volume;
    for (OneShot& shot : _oneShots) {
        // Worked out from the stored scale, so changes do not pile up: at scale 0.5 an owner going
        // from 1.0 to 0.4 gives 0.2.
        if (shot.owner == voice) shot.volume = volume * shot.volumeScale;
    }
}

void NullAudioBackend::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Get(voice)) v->pitch = pitch;
}

void NullAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Get(voice)) v->loop = loop;
}

void NullAudioBackend::Play(VoiceId voice) {
    Voice* v = Get(voice);
    if (v == nullptr || v->clip == nullptr) return;
    // Like OpenAL: a playing voice starts again from the start.
    if (v->playing) v->time = 0.0;
    v->playing = true;
    ++v->plays;
}

void NullAudioBackend::Stop(VoiceId voice) {
    if (Voice* v = Get(voice)) {
        v->playing = false;
        v->time = 0.0;
    }
    std::erase_if(_oneShots, [voice](const OneShot& shot) { return shot.owner == voice; });
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v != nullptr && v->playing;
}

float NullAudioBackend::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v == nullptr ? 0.0f : static_cast<float>(v->time);
}

void NullAudioBackend::SetTime(VoiceId voice, float seconds) {
    Voice* v = Get(voice);
    if (v == nullptr || v->clip == nullptr) return;
    v->time = seconds;
}

void NullAudioBackend::PlayOneShot(VoiceId owner, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    const Voice* v = Find(owner);
    if (v == nullptr || clip == nullptr) return;
    // Volume and pitch are taken from the owner as they are now; a later SetPitch does not reach
    // this one-shot.
    _oneShots.push_back(OneShot{owner, std::move(clip), volumeScale, v->volume * volumeScale, v->pitch, 0.0});
    ++_oneShotsStarted;
}

void NullAudioBackend::Update(double realSeconds) {
    for (auto& [id, v] : _voices) {
        if (!v.playing) continue;
        // Time counts seconds of the clip, not of the run: at pitch 2, half a second adds 1.0.
        v.time += realSeconds * v.pitch;
        // The clip cannot be null here: Play refuses a voice without one, and SetClip clears
        // `playing`.
        const double length = v.clip->Length();
        if (v.time < length) continue;
        if (v.loop && length > 0.0) {
            // Keeps the overshoot, so a loop does not drift: 2.25 in a 2 second clip becomes 0.25.
            // The length test above keeps fmod from dividing by 0.
            v.time = std::fmod(v.time, length);
        } else {
            v.playing = false;
            v.time = 0.0;
        }
    }
    for (OneShot& shot : _oneShots)
        shot.time += realSeconds * shot.pitch;
    std::erase_if(_oneShots, [](const OneShot& shot) { return shot.time >= shot.clip->Length(); });
}

} // namespace engine
