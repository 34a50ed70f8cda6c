// The OpenAL backend heard through OpenAL Soft's wave-file driver: what it plays reaches the mix
// whole, one-shots overlap, and with no device the game plays on the null backend, saying so once.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpeningAudioBackend.h"
#include "engine/audio/openal/OpenAlAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "support/TempDir.h"
#include "support/audio/WaveOutput.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <thread>

namespace {

using decant::test::WaveOutput;

constexpr int kRate = 22050;
// The loudness windows: about 5.8 ms of the rendered mix.
constexpr int kWindow = 256;

std::shared_ptr<const engine::AudioClip> Tone(float seconds, float amplitude, float hertz) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double phase = 2.0 * std::numbers::pi * hertz * static_cast<double>(i) / kRate;
        samples[i] = static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * std::sin(phase)));
    }
    return engine::AudioClip::FromSamples("tone", std::move(samples), 1, kRate).Value();
}

// Waits in real time, as the driver mixes in real time, until the source has stopped (or a
// generous limit, which fails the test rather than hanging it).
void WaitUntilStopped(const engine::AudioSource& source, engine::IAudioBackend& backend) {
    for (int i = 0; i < 500 && source.IsPlaying(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        backend.Update(0.01);
    }
    EXPECT_FALSE(source.IsPlaying());
}

void LetTheMixerCatchUp() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// The windows whose loudness passes the threshold: first and last.
std::pair<int, int> LoudSpan(const std::vector<float>& loudness, float threshold) {
    int first = -1;
    int last = -1;
    for (int i = 0; i < static_cast<int>(loudness.size()); ++i) {
        if (loudness[i] < threshold) continue;
        if (first < 0) first = i;
        last = i;
    }
    return {first, last};
}

std::vector<std::int16_t> Rendered() {
    auto rendered = WaveOutput::Read();
    if (!rendered) {
        ADD_FAILURE() << rendered.Error().message;
        return {};
    }
    EXPECT_EQ((*rendered)->Channels(), 1);
    EXPECT_EQ((*rendered)->Frequency(), WaveOutput::kFrequency);
    return {(*rendered)->Samples().begin(), (*rendered)->Samples().end()};
}

TEST(OpenAlWaveTest, APlayedClipReachesTheMixWholeAtItsLoudness) {
    WaveOutput::Use();
    {
        auto backend = engine::OpenAlAudioBackend::Open();
        ASSERT_TRUE(backend.Ok()) << backend.Error().message;
        engine::Scene scene;
        auto& source = scene.CreateGameObject("speaker").AddComponent<engine::AudioSource>(**backend);
        source.SetClip(Tone(0.5f, 0.5f, 441.0f));
        LetTheMixerCatchUp();
        source.Play();
        EXPECT_TRUE(source.IsPlaying());
        WaitUntilStopped(source, **backend);
        LetTheMixerCatchUp();
    }
    const std::vector<std::int16_t> samples = Rendered();
    const std::vector<float> loudness = decant::test::WindowLoudness(samples, kWindow);
    const auto [first, last] = LoudSpan(loudness, 0.1f);
    ASSERT_GE(first, 0) << "the mix is silent";
    const double seconds = static_cast<double>(last - first + 1) * kWindow / WaveOutput::kFrequency;
    EXPECT_NEAR(seconds, 0.5, 2.0 * kWindow / WaveOutput::kFrequency);
    // A sine of amplitude 0.5 has a loudness of 0.5 / sqrt 2, played at full volume.
    EXPECT_NEAR(loudness[(first + last) / 2], 0.5 / std::numbers::sqrt2, 0.03);
}

TEST(OpenAlWaveTest, ALoopStartedWhileTheDeviceOpenedIsHeardOnceItHas) {
    WaveOutput::Use();
    {
        const auto backend = engine::OpenAudioBackendInBackground(engine::AudioOutput::Device);
        auto* opening = dynamic_cast<engine::OpeningAudioBackend*>(backend.get());
        ASSERT_NE(opening, nullptr);
        engine::Scene scene;
        // Made and started at once, as the game starts its music before the first frame.
        auto& music = scene.CreateGameObject("music").AddComponent<engine::AudioSource>(*backend);
        music.SetClip(Tone(0.5f, 0.5f, 441.0f));
        music.SetLoop(true);
        music.Play();
        opening->FinishOpening();
        ASSERT_TRUE(opening->OnDevice());
        EXPECT_TRUE(music.IsPlaying());
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        music.Stop();
        LetTheMixerCatchUp();
    }
    const std::vector<float> loudness = decant::test::WindowLoudness(Rendered(), kWindow);
    const auto [first, last] = LoudSpan(loudness, 0.1f);
    ASSERT_GE(first, 0) << "the loop never reached the mix";
    EXPECT_NEAR(loudness[(first + last) / 2], 0.5 / std::numbers::sqrt2, 0.03);
}

TEST(OpenAlWaveTest, OneShotsOverlapAndFollowTheSourcesVolume) {
    WaveOutput::Use();
    {
        auto backend = engine::OpenAlAudioBackend::Open();
        ASSERT_TRUE(backend.Ok()) << backend.Error().message;
        engine::Scene scene;
        auto& source = scene.CreateGameObject("speaker").AddComponent<engine::AudioSource>(**backend);
        const auto tone = Tone(0.4f, 0.25f, 441.0f);
        LetTheMixerCatchUp();
        // Two of the same tone, in phase, add up to twice its amplitude; at volume 0.5, once again.
        source.SetVolume(0.5f);
        source.PlayOneShot(tone);
        source.PlayOneShot(tone);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        (*backend)->Update(0.6);
        LetTheMixerCatchUp();
    }
    const std::vector<float> loudness = decant::test::WindowLoudness(Rendered(), kWindow);
    const auto [first, last] = LoudSpan(loudness, 0.05f);
    ASSERT_GE(first, 0) << "the mix is silent";
    EXPECT_NEAR(loudness[(first + last) / 2], 0.25 / std::numbers::sqrt2, 0.03);
}

TEST(OpenAlWaveTest, WithoutADeviceTheNullBackendPlaysOnAndOneLineSaysSo) {
    // OpenAL reads its configuration once per process, so this runs in a fresh process of its own
    // (a forked one would keep the configuration an earlier test gave it).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const decant::test::TempDir dir;
            std::ofstream(dir / "alsoft.conf")
                << "[general]\ndrivers=wave\n[wave]\nfile=" << (dir / "no-such-folder" / "out.wav").string()
                << "\n";
            setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
            // Opened at once, and on a worker while the caller goes on: the same one line either way.
            bool allSaidOnce = true;
            for (const bool inBackground : {false, true}) {
                engine::CapturingLogSink log;
                const auto backend = inBackground
                                         ? engine::OpenAudioBackendInBackground(engine::AudioOutput::Device)
                                         : engine::OpenAudioBackend(engine::AudioOutput::Device);
                if (auto* opening = dynamic_cast<engine::OpeningAudioBackend*>(backend.get()))
                    opening->FinishOpening();
                const bool oneLine = log.Lines().size() == 1 &&
                                     log.Lines()[0].level == engine::LogLevel::Warning &&
                                     log.ContainsText("No sound");
                allSaidOnce = allSaidOnce && backend->Name() == "null" && oneLine;
            }
            std::exit(allSaidOnce ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(OpenAlWaveTest, AHeadlessRunPlaysOnTheNullBackendWithoutALine) {
    engine::CapturingLogSink log;
    const auto backend = engine::OpenAudioBackend(engine::AudioOutput::None);
    EXPECT_EQ(backend->Name(), "null");
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
