#pragma once
// The game's sounds, made in code: a click, the completion chime, the music loop, the pour and a
// soft refusal. Every sound is mono at kFrequency and the same on every run (the noise comes from a
// seeded generator of our own), so the files in assets/sounds/ can be made again exactly.

#include <cstdint>
#include <string>
#include <vector>

namespace decant::synth {

inline constexpr int kFrequency = 22050;

struct Sound {
    std::string name; // the file is "<name>.wav"
    std::vector<std::int16_t> samples;
};

std::vector<float> Click();
// Four rising bell notes.
std::vector<float> Complete();
// A loop: its last sample runs on into its first.
std::vector<float> Music();
// A pour into a bottle, kFillingSeconds long: running noise through a resonance that rises as the
// bottle fills, so a position in the clip is a fill level.
inline constexpr float kFillingSeconds = 1.6f;
std::vector<float> Filling();
// A low, short double knock for a pour that is refused.
std::vector<float> Refused();

// Every sound as 16-bit samples, each scaled to its own peak loudness.
std::vector<Sound> AllSounds();

} // namespace decant::synth
