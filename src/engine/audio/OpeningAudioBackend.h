#pragma once
// The backend a run plays on while its sound device opens on a worker, so the window and the game
// are made meanwhile instead of after it. Until the device is there, everything plays on a null
// backend of its own (voices keep their clips, volumes and clocks); the first Update() after the
// device has opened moves every voice onto it, and from then on every call goes to the device.
//
// Rules callers rely on:
// - Update() never waits: a frame polls the worker, it does not join it. FinishOpening() waits, for
//   tests and for a host that must have the device now.
// - At the move a voice keeps its clip, volume, pitch and loop; a playing voice goes on from where
//   the stand-in's clock had it, a stopped one keeps its start time. One-shots still sounding on the
//   stand-in are not carried over: they are a fraction of a second long and began before the device.
// - A device that cannot be opened is said in one warning ("No sound: <why>; the game plays on
//   without it") and the run plays on the stand-in for good; an opened one in one line naming it.
// - Voice ids are this backend's own and stay valid across the move.
// - Destruction waits for the worker; a device that opened after the run ended is closed at once.
// Main thread only, like every backend; only the opener runs on the worker.

#include "engine/audio/IAudioBackend.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/Result.h"
#include "engine/core/WorkerTask.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// What an opener gives: the device's backend and the name the log says it by.
struct OpenedAudio {
    std::unique_ptr<IAudioBackend> backend;
    std::string deviceName;
};

class OpeningAudioBackend : public IAudioBackend {
public:
    using Opener = std::function<Result<OpenedAudio>()>;

    // Starts `opener` on a worker at once.
    explicit OpeningAudioBackend(Opener opener);
    ~OpeningAudioBackend() override;
    OpeningAudioBackend(const OpeningAudioBackend&) = delete;
    OpeningAudioBackend& operator=(const OpeningAudioBackend&) = delete;

    // The device's name once it plays there; the stand-in's ("null") before, and for good when no
    // device opened.
    std::string Name() const override { return Current().Name(); }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void Play(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    float Time(VoiceId voice) const override;
    void SetTime(VoiceId voice, float seconds) override;
    void PlayOneShot(VoiceId owner, std::shared_ptr<const AudioClip> clip, float volumeScale) override;
    // Moves onto the device if it has opened since (without waiting), then updates what plays.
    void Update(double realSeconds) override;

    // Waits for the worker and moves onto the device (or settles on the stand-in) now.
    void FinishOpening();
    // True once the worker's answer has been taken, whatever it was.
    bool Settled() const { return _settled; }
    // True once everything plays on the device.
    bool OnDevice() const { return _device != nullptr; }

private:
    IAudioBackend& Current() { return _device ? *_device : static_cast<IAudioBackend&>(_standIn); }
    const IAudioBackend& Current() const {
        return _device ? *_device : static_cast<const IAudioBackend&>(_standIn);
    }
    // The current backend's id for one of ours; kNoVoice for an unknown one.
    VoiceId Inner(VoiceId voice) const;
    void Settle(std::optional<Result<OpenedAudio>> opened);
    void MoveVoicesTo(IAudioBackend& device);

    NullAudioBackend _standIn;
    std::unique_ptr<IAudioBackend> _device;
    std::map<VoiceId, VoiceId> _voices; // ours -> the current backend's
    VoiceId _nextVoice = kNoVoice;
    bool _settled = false;
    WorkerResult<Result<OpenedAudio>> _opening; // last: joined before anything above is freed
};

} // namespace engine
