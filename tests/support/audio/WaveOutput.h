#pragma once
// Sound tests hear what OpenAL Soft plays through its wave-file driver: an ALSOFT_CONF file with
// "drivers=wave" sends the default device's mix, mono 16-bit at 44100 Hz, into a WAV file, in real
// time. OpenAL reads its configuration once per process, when its first device opens, so Use()
// must come before that; every later device of the process writes the same file again.

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
} // namespace engine

namespace decant::test {

class WaveOutput {
public:
    static constexpr int kFrequency = 44100;

    // Writes the configuration (once) and points ALSOFT_CONF at it; gives the WAV file's path.
    static const std::filesystem::path& Use();
    // What the last device rendered; its header is complete only once that device has closed.
    static engine::Result<std::shared_ptr<engine::AudioClip>> Read();
};

// Loudness of the signal in windows of `window` samples (root mean square, full scale 1).
std::vector<float> WindowLoudness(const std::vector<std::int16_t>& samples, int window);

} // namespace decant::test
