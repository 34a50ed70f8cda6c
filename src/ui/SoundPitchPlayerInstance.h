#pragma once
// The shared way to the pitch player that registered last, for callback lists in another scene.
// The player is held by Handle: once it is gone, every call is ignored (with an information line)
// until another player registers.

#include "engine/core/Asset.h"
#include "engine/core/Handle.h"

namespace decant {

class SoundPitchPlayer;

class SoundPitchPlayerInstance : public engine::Asset {
public:
    SoundPitchPlayer* Instance() const { return _instance.Get(); }
    void SetInstance(SoundPitchPlayer* player);

    void IncreasePitch();
    void Play();
    void Play(float pitchPercent);
    void ResetPitch();

private:
    // The live player, or nullptr with a line naming the call that is skipped.
    SoundPitchPlayer* Live(const char* call) const;

    engine::Handle<SoundPitchPlayer> _instance;
};

} // namespace decant
