#pragma once
// Chooses the backend a run plays sound on: OpenAL Soft on the default device, or the null backend
// when the run is headless or no device opens (said in one log line, and the game plays on silent).

#include "engine/audio/IAudioBackend.h"

#include <memory>

namespace engine {

enum class AudioOutput { Device, None };

std::unique_ptr<IAudioBackend> OpenAudioBackend(AudioOutput output);

} // namespace engine
