#include "engine/audio/AudioDevice.h"

#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/openal/OpenAlAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<IAudioBackend> OpenAudioBackend(AudioOutput output) {
    if (output == AudioOutput::None) return std::make_unique<NullAudioBackend>();
    auto device = OpenAlAudioBackend::Open();
    if (!device) {
        Log::Warning("Audio", "No sound: {0}; the game plays on without it", device.Error().message);
        return std::make_unique<NullAudioBackend>();
    }
    Log::Info("Audio", "Sound on \"{0}\"", (*device)->DeviceName());
    return std::move(device).Value();
}

} // namespace engine
