/*
 * Picks the sound backend for a run and hands its ownership to the caller. Without output wanted,
 * both entry points return the null backend and touch no device. The direct one also falls back to
 * it when opening fails, so its caller needs no error path.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/OpeningAudioBackend.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/openal/OpenAlAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

Result<OpenedAudio> OpenDefaultDevice() {
    auto device = OpenAlAudioBackend::Open();
    if (!device) return device.Error();
    // Read before the device is moved into the result, which leaves this pointer empty.
    std::string name = (*device)->DeviceName();
    return OpenedAudio{std::move(device).Value(), std::move(name)};
}

} // namespace

std::unique_ptr<IAudioBackend> OpenAudioBackend(AudioOutput output) {
    if (output == AudioOutput::None) return std::make_unique<NullAudioBackend>();
    auto device = OpenDefaultDevice();
    if (!device) {
        Log::Warning("Audio", "No sound: {0}; the game plays on without it", device.Error().message);
        return std::make_unique<NullAudioBackend>();
    }
    Log::Info("Audio", "Sound on \"{0}\"", device->deviceName);
    return std::move(device->backend);
}

std::unique_ptr<IAudioBackend> OpenAudioBackendInBackground(AudioOutput output,
                                                            OpeningAudioBackend::Opener opener) {
    if (output == AudioOutput::None) return std::make_unique<NullAudioBackend>();
    // An empty std::function would throw when called, so the default replaces it here.
    if (!opener) opener = OpenDefaultDevice;
    return std::make_unique<OpeningAudioBackend>(std::move(opener));
}

} // namespace engine
