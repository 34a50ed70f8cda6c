#pragma once
// Writes 16-bit PCM WAV files: the format the game's sounds are kept in, which AudioClip::Load
// reads back unchanged.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace engine {

class AudioClip;

// The whole file: RIFF header, "fmt " and "data" chunks, little-endian samples.
std::string EncodeWav(std::span<const std::int16_t> samples, int channels, int frequency);
// Written atomically; false with the error logged when it cannot be.
bool WriteWav(const std::filesystem::path& path, const AudioClip& clip);

} // namespace engine
