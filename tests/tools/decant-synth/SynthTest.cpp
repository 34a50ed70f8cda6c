// The sounds in assets/sounds are exactly what decant-synth makes (run it again after changing the
// synthesiser), and each is what the game needs of it: the pour rises in pitch as the bottle fills,
// and the music loop runs on from its end into its start without a jump.

#include "Synth.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const std::filesystem::path kSounds = std::filesystem::path(DECANT_SOURCE_DIR) / "assets" / "sounds";

// The pitch of a stretch of samples from its zero crossings.
double Pitch(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end) {
    int crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    }
    return crossings / 2.0 * decant::synth::kFrequency / static_cast<double>(end - begin);
}

TEST(SynthTest, TheShippedSoundsAreWhatTheSynthesiserMakes) {
    for (const decant::synth::Sound& sound : decant::synth::AllSounds()) {
        SCOPED_TRACE(sound.name);
        const auto shipped = engine::AudioClip::Load(kSounds / (sound.name + ".wav"));
        ASSERT_TRUE(shipped.Ok()) << shipped.Error().message << "; run decant-synth assets/sounds";
        EXPECT_EQ((*shipped)->Channels(), 1);
        EXPECT_EQ((*shipped)->Frequency(), decant::synth::kFrequency);
        EXPECT_TRUE(std::ranges::equal((*shipped)->Samples(), sound.samples))
            << "assets/sounds is stale: run decant-synth assets/sounds";
    }
}

TEST(SynthTest, ThePourRisesInPitchFromStartToEnd) {
    const auto sounds = decant::synth::AllSounds();
    const auto filling = std::ranges::find(sounds, std::string("filling"), &decant::synth::Sound::name);
    ASSERT_NE(filling, sounds.end());
    const std::vector<std::int16_t>& s = filling->samples;
    EXPECT_NEAR(static_cast<double>(s.size()) / decant::synth::kFrequency, decant::synth::kFillingSeconds,
                1e-3);
    // Fifths of the clip, each higher than the one before.
    double last = 0.0;
    for (int part = 0; part < 5; ++part) {
        SCOPED_TRACE(part);
        const double pitch = Pitch(s, s.size() * part / 5, s.size() * (part + 1) / 5);
        EXPECT_GT(pitch, last * 1.05);
        last = pitch;
    }
}

TEST(SynthTest, TheMusicLoopsWithoutAJump) {
    const auto sounds = decant::synth::AllSounds();
    const auto music = std::ranges::find(sounds, std::string("music"), &decant::synth::Sound::name);
    ASSERT_NE(music, sounds.end());
    const std::vector<std::int16_t>& s = music->samples;
    // From the last sample to the first is a step like the steps inside it.
    int largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
    EXPECT_GE(static_cast<double>(s.size()) / decant::synth::kFrequency, 2.0);
}

} // namespace
