/*
 * Plays through OpenAL, with a source for each voice and a set of slots in _oneShots that
 * one-shots share. A clip's samples are uploaded on first use into a buffer that everything
 * playing the clip shares, found in _buffers by the clip's instance id. Voices and one-shots keep
 * their clips alive while _buffers only watches them, so Update first releases finished one-shots
 * and then deletes the buffers whose clips are gone. A voice that got no source holds 0 in its
 * place and stays silent.
 */
#include "engine/audio/openal/OpenAlAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>

namespace engine {
namespace {

ALCdevice* AsDevice(void* device) {
    return static_cast<ALCdevice*>(device);
}

ALCcontext* AsContext(void* context) {
    return static_cast<ALCcontext*>(context);
}

// Any channel count other than 2 is handed over as mono.
ALenum FormatOf(const AudioClip& clip) {
    return clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

} // namespace

Result<std::unique_ptr<OpenAlAudioBackend>> OpenAlAudioBackend::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) return Error{"OpenAL could not open a sound device"};
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Each failure undoes what was made so far, the context before the device, because OpenAL does
    // not close a device that still has a context.
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        return Error{"OpenAL opened the sound device but could not make a context on it"};
    }
    // The backend owns both handles from here on, so the error return below releases them through
    // the destructor.
    std::unique_ptr<OpenAlAudioBackend> backend(new OpenAlAudioBackend(device, context));
    for (OneShot& shot : backend->_oneShots)
        alGenSources(1, &shot.source);
    // One check after the loop is enough, because OpenAL keeps the first error until it is read.
    if (alGetError() != AL_NO_ERROR) return Error{"OpenAL could not make the sources for one-shot sounds"};
    return backend;
}

OpenAlAudioBackend::OpenAlAudioBackend(void* device, void* context) : _device(device), _context(context) {
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    for (OneShot& shot : _oneShots) {
        if (shot.source == 0) continue;
        alSourceStop(shot.source);
        alDeleteSources(1, &shot.source);
    }
    for (auto& [id, voice] : _voices) {
        if (voice.source == 0) continue;
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
    }
    // Buffers go after the sources, since OpenAL refuses to delete a buffer that is still attached
    // to one.
    for (auto& [id, buffer] : _buffers)
        alDeleteBuffers(1, &buffer.buffer);
    // The context must stop being current before it is destroyed, and be destroyed before its
    // device closes.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(_context));
    alcCloseDevice(AsDevice(_device));
}

std::string OpenAlAudioBackend::DeviceName() const {
    const ALCchar* name = alcGetString(AsDevice(_device), ALC_DEVICE_SPECIFIER);
    return name != nullptr ? name : "";
}

VoiceId OpenAlAudioBackend::CreateVoice() {
    Voice voice;
    // Clears an error left by an earlier call, which the check below would otherwise blame on
    // alGenSources.
    alGetError();
    alGenSources(1, &voice.source);
    if (alGetError() != AL_NO_ERROR) {
        voice.source = 0;
        // Once: a scene that makes hundreds of sources would otherwise log each of them.
        if (!_reportedNoSource)
            Log::Error("Audio", "OpenAL has no more sources; new audio sources stay silent");
        _reportedNoSource = true;
    }
    // An id is given out even when there is no source, so callers have no failure to handle; the
    // other methods test for source 0 instead.
    const VoiceId id = ++_nextVoice;
    _voices.emplace(id, std::move(voice));
    return id;
}

void OpenAlAudioBackend::DestroyVoice(VoiceId voice) {
    const auto found = _voices.find(voice);
    if (found == _voices.end()) return;
    // Has to run while the voice is still in the map: Stop returns early for an unknown id and
    // would leave its one-shots sounding.
    Stop(voice);
    if (found->second.source != 0) {
        alSourcei(found->second.source, AL_BUFFER, 0);
        alDeleteSources(1, &found->second.source);
    }
    _voices.erase(found);
}

const OpenAlAudioBackend::Voice* OpenAlAudioBackend::Find(VoiceId voice) const {
    const auto found = _voices.find(voice);
    return found == _voices.end() ? nullptr : &found->second;
}

// Gives 0 when the upload fails, which SetClip attaches as no buffer and PlayOneShot takes as
// nothing to play. A failure is not stored, so the next use of the clip tries again.
std::uint32_t OpenAlAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (const auto found = _buffers.find(clip->InstanceId()); found != _buffers.end())
        return found->second.buffer;
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    const auto samples = clip->Samples();
    alBufferData(buffer, FormatOf(*clip), samples.data(), static_cast<ALsizei>(samples.size_bytes()),
                 clip->Frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio", "OpenAL could not take the sound \"{0}\"; it stays silent", clip->Name());
        if (buffer != 0) alDeleteBuffers(1, &buffer);
        return 0;
    }
    _buffers.emplace(clip->InstanceId(), Buffer{clip, buffer});
    return buffer;
}

void OpenAlAudioBackend::FreeUnusedBuffers() {
    // Every voice and sounding one-shot holds its clip, so a clip that is gone uses no source.
    for (auto it = _buffers.begin(); it != _buffers.end();) {
        if (!it->second.clip.expired()) {
            ++it;
            continue;
        }
        alDeleteBuffers(1, &it->second.buffer);
        // erase returns the next entry, so only the branch that keeps a buffer advances the
        // iterator itself.
        it = _buffers.erase(it);
    }
}

void OpenAlAudioBackend::SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
    const auto found = _voices.find(voice);
    if (found == _voices.end()) return;
    Voice& v = found->second;
    if (v.source != 0) {
        // OpenAL refuses to change the buffer of a playing source, so the stop comes first.
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, clip != nullptr ? static_cast<ALint>(BufferFor(clip)) : 0);
    }
    // Replaces the old clip only after its buffer is off the source; if this was the clip's last
    // holder, the next Update can then delete that buffer.
    v.clip = std::move(clip);
}

void OpenAlAudioBackend::SetVolume(VoiceId voice, float volume) {
    const auto found = _voices.find(voice);
    if (found == _voices.end()) return;
    found->second.volume = volume;
    if (found->second.source != 0) alSourcef(found->second.source, AL_GAIN, volume);
    for (const OneShot& shot : _oneShots) {
        // The shot's own scale applies to the new volume: 0.5 under an owner set to 0.6 plays at
        // 0.3.
        if (shot.owner == voice) alSourcef(shot.source, AL_GAIN, volume * shot.volumeScale);
    }
}

void OpenAlAudioBackend::SetPitch(VoiceId voice, float pitch) {
    const auto found = _voices.find(voice);
    if (found == _voices.end()) return;
    // Stored even without a source, because PlayOneShot reads it for new shots; those already
    // sounding keep the pitch they began with.
    found->second.pitch = pitch;
    if (found->second.source != 0) alSourcef(found->second.source, AL_PITCH, pitch);
}

void OpenAlAudioBackend::SetLoop(VoiceId voice, bool loop) {
    const Voice* v = Find(voice);
    if (v != nullptr && v->source != 0) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioBackend::Play(VoiceId voice) {
    const Voice* v = Find(voice);
    if (v == nullptr || v->source == 0 || v->clip == nullptr) return;
    alSourcePlay(v->source);
}

void OpenAlAudioBackend::Stop(VoiceId voice) {
    const Voice* v = Find(voice);
    if (v == nullptr) return;
    if (v->source != 0) alSourceStop(v->source);
    for (OneShot& shot : _oneShots) {
        if (shot.owner != voice) continue;
        alSourceStop(shot.source);
        // Without an owner the slot no longer follows this voice. Its clip stays until the next
        // Update finds the source stopped and detaches the buffer.
        shot.owner = kNoVoice;
    }
}

// A source that was never played is in its initial state and counts as not playing, so an unused
// slot is free.
bool OpenAlAudioBackend::SourcePlaying(std::uint32_t source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

bool OpenAlAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v != nullptr && v->source != 0 && SourcePlaying(v->source);
}

float OpenAlAudioBackend::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (v == nullptr || v->source == 0 || v->clip == nullptr) return 0.0f;
    ALfloat seconds = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlAudioBackend::SetTime(VoiceId voice, float seconds) {
    const Voice* v = Find(voice);
    if (v == nullptr || v->source == 0 || v->clip == nullptr) return;
    alSourcef(v->source, AL_SEC_OFFSET, seconds);
}

// Picks the first idle slot or, when all are sounding, the one that started longest ago: of starts
// 7, 5 and 9, the slot with 5 is cut off. There must be at least one slot, as `oldest` begins at
// the first.
OpenAlAudioBackend::OneShot& OpenAlAudioBackend::FreeOneShot() {
    OneShot* oldest = _oneShots.data();
    for (OneShot& shot : _oneShots) {
        if (!SourcePlaying(shot.source)) return shot;
        if (shot.started < oldest->started) oldest = &shot;
    }
    return *oldest;
}

void OpenAlAudioBackend::PlayOneShot(VoiceId owner, std::shared_ptr<const AudioClip> clip,
                                     float volumeScale) {
    const Voice* v = Find(owner);
    if (v == nullptr || clip == nullptr) return;
    // Fetched before a slot is chosen, so a clip that OpenAL cannot take does not cut off another
    // sound.
    const std::uint32_t buffer = BufferFor(clip);
    if (buffer == 0) return;
    OneShot& shot = FreeOneShot();
    // The slot may be a sounding one that is being taken over, and its buffer cannot be swapped
    // until it stops.
    alSourceStop(shot.source);
    alSourcei(shot.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(shot.source, AL_GAIN, v->volume * volumeScale);
    alSourcef(shot.source, AL_PITCH, v->pitch);
    alSourcePlay(shot.source);
    // Replaces the previous owner, whose Stop and volume changes must not reach the new sound.
    shot.owner = owner;
    shot.clip = std::move(clip);
    shot.volumeScale = volumeScale;
    // A rising number rather than a clock time; FreeOneShot compares it to find the oldest.
    shot.started = ++_oneShotsStarted;
}

void OpenAlAudioBackend::Update(double /*realSeconds*/) {
    for (OneShot& shot : _oneShots) {
        // A slot without a clip has already been released or was never used.
        if (shot.clip == nullptr || SourcePlaying(shot.source)) continue;
        // Detached before the clip is let go, because FreeUnusedBuffers may delete the buffer in
        // this same call and OpenAL would refuse while a source holds it.
        alSourcei(shot.source, AL_BUFFER, 0);
        shot.clip.reset();
        shot.owner = kNoVoice;
    }
    FreeUnusedBuffers();
}

} // namespace engine
