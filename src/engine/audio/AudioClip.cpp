/*
 * Builds sound clips from a WAV file or from samples already in memory. Loading lets SDL parse the
 * file, converts the samples to 16-bit and then goes through the same factory as in-memory
 * samples, so both routes meet the same checks on channels, rate and whole frames. Failures come
 * back as error values whose text is copied out of SDL at once.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <cstring>

namespace engine {
namespace {

Error LoadError(const std::filesystem::path& path, const std::string& reason) {
    return Error{"cannot load the sound \"" + path.string() + "\": " + reason};
}

// SDL's own buffer, freed however the load ends.
struct WavBuffer {
    // Stays null when the load fails, which SDL_FreeWAV accepts. The struct owns the buffer, so
    // pass it by reference: a copy would free it twice.
    Uint8* bytes = nullptr;
    Uint32 length = 0;
    ~WavBuffer() { SDL_FreeWAV(bytes); }
};

Result<std::vector<std::int16_t>> ConvertTo16Bit(const SDL_AudioSpec& wavFormat, const WavBuffer& wav,
                                                 const std::filesystem::path& path) {
    SDL_AudioCVT cvt;
    // Channels and rate are the same on both sides, so only the sample format changes. The result
    // is negative on failure, 0 when the samples already fit and 1 when a conversion is needed.
    const int built = SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq,
                                        AUDIO_S16SYS, wavFormat.channels, wavFormat.freq);
    if (built < 0) return LoadError(path, std::string("cannot convert its samples: ") + SDL_GetError());
    // SDL converts in place, so the buffer needs room for the largest stage: 1000 bytes of 8-bit
    // sound need at least 2000.
    std::vector<Uint8> bytes(static_cast<std::size_t>(wav.length) * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(bytes.data(), wav.bytes, wav.length);
    cvt.buf = bytes.data();
    cvt.len = static_cast<int>(wav.length);
    if (built > 0 && SDL_ConvertAudio(&cvt) != 0) {
        return LoadError(path, std::string("cannot convert its samples: ") + SDL_GetError());
    }
    // SDL sets len_cvt only when it converts; otherwise the input length stands.
    const std::size_t convertedBytes = built > 0 ? static_cast<std::size_t>(cvt.len_cvt) : wav.length;
    // The division drops an odd byte at the end.
    std::vector<std::int16_t> samples(convertedBytes / sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    return samples;
}

} // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency)
    : Asset(std::move(name)), _samples(std::move(samples)), _channels(channels), _frequency(frequency) {
}

Result<std::shared_ptr<AudioClip>> AudioClip::FromSamples(std::string name, std::vector<std::int16_t> samples,
                                                          int channels, int frequency) {
    // Checked first because the frame check below divides by the channel count.
    if (channels < 1 || channels > kMaxChannels) {
        return Error{"sound \"" + name + "\": " + std::to_string(channels) + " channels (1 or 2 are played)"};
    }
    if (frequency < 1) return Error{"sound \"" + name + "\": a sample rate of " + std::to_string(frequency)};
    // Three samples on two channels are refused; an empty vector passes here, and Load rejects
    // that case itself.
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        return Error{"sound \"" + name + "\": its samples are not a whole number of frames"};
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

Result<std::shared_ptr<AudioClip>> AudioClip::Load(const std::filesystem::path& path) {
    std::error_code error;
    // With the error code given, a failed look-up does not throw but returns false, and is
    // reported as a missing file too.
    if (!std::filesystem::is_regular_file(path, error)) return LoadError(path, "no such file");
    SDL_AudioSpec wavFormat;
    WavBuffer wav;
    if (SDL_LoadWAV(path.string().c_str(), &wavFormat, &wav.bytes, &wav.length) == nullptr) {
        return LoadError(path, std::string("not a WAV file SDL can read (") + SDL_GetError() + ")");
    }
    if (wavFormat.channels < 1 || wavFormat.channels > kMaxChannels) {
        return LoadError(path, std::to_string(wavFormat.channels) + " channels (1 or 2 are played)");
    }
    if (wav.length == 0) return LoadError(path, "it holds no samples");
    auto samples = ConvertTo16Bit(wavFormat, wav, path);
    if (!samples) return samples.Error();
    // Catches data too short to make even one 16-bit sample.
    if (samples->empty()) return LoadError(path, "it holds no samples");
    // The clip is named after the file without folder or extension: "sounds/door.wav" becomes
    // "door".
    return FromSamples(path.stem().string(), std::move(samples).Value(), wavFormat.channels, wavFormat.freq);
}

void AudioClip::ReleaseWorkerThreadState() {
    SDL_TLSCleanup();
}

} // namespace engine
