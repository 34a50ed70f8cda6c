#pragma once
// A sound as the engine plays it: 16-bit samples, interleaved by channel, at one sample rate.
// Loaded from a WAV file (any format SDL reads is converted to 16-bit, keeping its channels and
// rate) or made from samples in code. Shared by std::shared_ptr; a backend keeps its own copy
// (an OpenAL buffer) for as long as the clip lives.

#include "engine/core/Asset.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip : public Asset {
public:
    static constexpr int kMaxChannels = 2;

    // Channels outside 1..kMaxChannels, a rate below 1 or a sample count that is not a whole
    // number of frames is an error.
    static Result<std::shared_ptr<AudioClip>> FromSamples(std::string name, std::vector<std::int16_t> samples,
                                                          int channels, int frequency);
    // An error naming the file and the reason for a missing, unreadable or empty file. Any thread.
    static Result<std::shared_ptr<AudioClip>> Load(const std::filesystem::path& path);
    // For work that loaded clips on a worker, as its last step there: SDL keeps the reason of a
    // failed load per thread, and never frees it for a thread it did not start. Never on the main
    // thread, whose SDL state (the current GL context among it) this would drop.
    static void ReleaseWorkerThreadState();

    std::span<const std::int16_t> Samples() const { return _samples; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    // Sample frames (one sample per channel each).
    std::int64_t FrameCount() const { return static_cast<std::int64_t>(_samples.size()) / _channels; }
    // Length in seconds.
    float Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(_frequency); }

    // Public for std::make_shared; use FromSamples or Load.
    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency);

private:
    std::vector<std::int16_t> _samples;
    int _channels = 1;
    int _frequency = 44100;
};

} // namespace engine
