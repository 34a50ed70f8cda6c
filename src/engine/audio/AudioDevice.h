#pragma once
// Chooses the backend a run plays sound on: OpenAL Soft on the default device, or the null backend
// when the run is headless or no device opens (said in one log line, and the game plays on silent).
// OpenAudioBackend opens the device before it returns; OpenAudioBackendInBackground opens it on a
// worker, so the caller makes its window meanwhile, and plays on a stand-in until the device is there
// (OpeningAudioBackend.h).

#include "engine/audio/IAudioBackend.h"
#include "engine/audio/OpeningAudioBackend.h"

#include <memory>

namespace engine {

enum class AudioOutput { Device, None };

std::unique_ptr<IAudioBackend> OpenAudioBackend(AudioOutput output);
// `opener` opens the device on the worker; empty, OpenAL Soft's default device (a host or a test may
// give its own).
std::unique_ptr<IAudioBackend> OpenAudioBackendInBackground(AudioOutput output,
                                                            OpeningAudioBackend::Opener opener = {});

} // namespace engine
