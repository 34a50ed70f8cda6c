/*
 * Builds a whole WAV file in memory, a 44-byte header and then the samples, and hands it to
 * WriteFileAtomically. The header states the sizes ahead of the data, so they are worked out
 * first.
 */
#include "engine/audio/WavFile.h"

#include "engine/audio/AudioClip.h"
#include "engine/platform/FileIO.h"

namespace engine {
namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kBitsPerSample = 16;

// Low byte first whatever the machine's own order: 0x1234 goes out as 0x34, 0x12.
void Put16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xffu));
    out.push_back(static_cast<char>(value >> 8));
}

void Put32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xffu));
}

} // namespace

std::string EncodeWav(std::span<const std::int16_t> samples, int channels, int frequency) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    // Bytes for one sample of every channel: stereo gives 2 * 16 / 8 = 4.
    const auto blockAlign = static_cast<std::uint16_t>(channels * kBitsPerSample / 8);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out the tag and this field itself, hence 44 - 8 = 36.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, kPcmFormat);
    Put16(out, static_cast<std::uint16_t>(channels));
    Put32(out, static_cast<std::uint32_t>(frequency));
    Put32(out, static_cast<std::uint32_t>(frequency) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, kBitsPerSample);
    out += "data";
    Put32(out, dataBytes);
    for (const std::int16_t sample : samples)
        Put16(out, static_cast<std::uint16_t>(sample));
    return out;
}

bool WriteWav(const std::filesystem::path& path, const AudioClip& clip) {
    return WriteFileAtomically(path, EncodeWav(clip.Samples(), clip.Channels(), clip.Frequency()));
}

} // namespace engine
