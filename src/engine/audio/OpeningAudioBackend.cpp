#include "engine/audio/OpeningAudioBackend.h"

#include "engine/core/Log.h"

#include <utility>

namespace engine {

OpeningAudioBackend::OpeningAudioBackend(Opener opener) : _opening(std::move(opener)) {
}

OpeningAudioBackend::~OpeningAudioBackend() = default;

VoiceId OpeningAudioBackend::Inner(VoiceId voice) const {
    const auto found = _voices.find(voice);
    return found == _voices.end() ? kNoVoice : found->second;
}

VoiceId OpeningAudioBackend::CreateVoice() {
    const VoiceId id = ++_nextVoice;
    _voices[id] = Current().CreateVoice();
    return id;
}

void OpeningAudioBackend::DestroyVoice(VoiceId voice) {
    const auto found = _voices.find(voice);
    if (found == _voices.end()) return;
    Current().DestroyVoice(found->second);
    _voices.erase(found);
}

void OpeningAudioBackend::SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
    Current().SetClip(Inner(voice), std::move(clip));
}

void OpeningAudioBackend::SetVolume(VoiceId voice, float volume) {
    Current().SetVolume(Inner(voice), volume);
}

void OpeningAudioBackend::SetPitch(VoiceId voice, float pitch) {
    Current().SetPitch(Inner(voice), pitch);
}

void OpeningAudioBackend::SetLoop(VoiceId voice, bool loop) {
    Current().SetLoop(Inner(voice), loop);
}

void OpeningAudioBackend::Play(VoiceId voice) {
    Current().Play(Inner(voice));
}

void OpeningAudioBackend::Stop(VoiceId voice) {
    Current().Stop(Inner(voice));
}

bool OpeningAudioBackend::IsPlaying(VoiceId voice) const {
    return Current().IsPlaying(Inner(voice));
}

float OpeningAudioBackend::Time(VoiceId voice) const {
    return Current().Time(Inner(voice));
}

void OpeningAudioBackend::SetTime(VoiceId voice, float seconds) {
    Current().SetTime(Inner(voice), seconds);
}

void OpeningAudioBackend::PlayOneShot(VoiceId owner, std::shared_ptr<const AudioClip> clip,
                                      float volumeScale) {
    Current().PlayOneShot(Inner(owner), std::move(clip), volumeScale);
}

void OpeningAudioBackend::Update(double realSeconds) {
    // _settled is tested first so that the result is taken only once. The move comes before the
    // update below, so a device that has just arrived is updated in the same frame.
    if (!_settled && _opening.Ready()) Settle(_opening.Take());
    Current().Update(realSeconds);
}

void OpeningAudioBackend::FinishOpening() {
    if (!_settled) Settle(_opening.Take());
}

void OpeningAudioBackend::Settle(std::optional<Result<OpenedAudio>> opened) {
    // Set before the outcomes are told apart, so a failure is final too: no later Update takes the
    // result or warns again.
    _settled = true;
    if (!opened) {
        // The worker already logged why; the run stays silent like any run without a device.
        Log::Warning("Audio", "No sound: opening the device failed; the game plays on without it");
        return;
    }
    if (!*opened) {
        Log::Warning("Audio", "No sound: {0}; the game plays on without it", opened->Error().message);
        return;
    }
    OpenedAudio audio = std::move(*opened).Value();
    if (audio.backend == nullptr) {
        Log::Warning("Audio", "No sound: the device gave no backend; the game plays on without it");
        return;
    }
    MoveVoicesTo(*audio.backend);
    _device = std::move(audio.backend);
    Log::Info("Audio", "Sound on \"{0}\"", audio.deviceName);
}

void OpeningAudioBackend::MoveVoicesTo(IAudioBackend& device) {
    for (auto& [id, inner] : _voices) {
        const NullAudioBackend::Voice* voice = _standIn.Find(inner);
        const VoiceId moved = device.CreateVoice();
        if (voice != nullptr) {
            // The clip goes first, because setting one stops and rewinds a voice, and a time needs
            // a clip to apply to.
            device.SetClip(moved, voice->clip);
            device.SetVolume(moved, voice->volume);
            device.SetPitch(moved, voice->pitch);
            device.SetLoop(moved, voice->loop);
            // Where the stand-in's clock has it: a playing voice goes on from there, a stopped one
            // starts there when next played.
            if (voice->clip != nullptr && voice->time > 0.0)
                device.SetTime(moved, static_cast<float>(voice->time));
            if (voice->playing) device.Play(moved);
        }
        _standIn.DestroyVoice(inner);
        inner = moved;
    }
}

} // namespace engine
