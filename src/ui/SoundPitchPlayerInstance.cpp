/*
 * Forwards pitch calls from a shared asset to the player SetInstance stored last. The forwarding
 * methods get their player from Live(), which looks the handle up anew for each call, so a player
 * destroyed in between is noticed and the call is logged and skipped.
 */
#include "ui/SoundPitchPlayerInstance.h"

#include "engine/core/Log.h"
#include "ui/SoundPitchPlayer.h"

namespace decant {

void SoundPitchPlayerInstance::SetInstance(SoundPitchPlayer* player) {
    _instance = player;
}

SoundPitchPlayer* SoundPitchPlayerInstance::Live(const char* call) const {
    SoundPitchPlayer* player = _instance.Get();
    if (player == nullptr) engine::Log::Info(*this, "No pitch player: {0} skipped", call);
    return player;
}

void SoundPitchPlayerInstance::IncreasePitch() {
    if (SoundPitchPlayer* player = Live("IncreasePitch")) player->IncreasePitch();
}

void SoundPitchPlayerInstance::Play() {
    if (SoundPitchPlayer* player = Live("Play")) player->Play();
}

void SoundPitchPlayerInstance::Play(float pitchPercent) {
    if (SoundPitchPlayer* player = Live("Play")) player->Play(pitchPercent);
}

void SoundPitchPlayerInstance::ResetPitch() {
    if (SoundPitchPlayer* player = Live("ResetPitch")) player->ResetPitch();
}

} // namespace decant
