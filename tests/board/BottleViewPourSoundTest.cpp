// The pouring sound on the receiving bottle's own source: one start per pour, its position kept at
// the fill level, never rewound (OpenAL rewinds a playing source on Play), stopped when the pour
// ends, and following the sound switch. The last test hears a whole pour through OpenAL Soft.

#include "BottleScene.h"
#include "board/BottleView.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/openal/OpenAlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "support/audio/WaveOutput.h"
#include "support/core/Filled.h"
#include "ui/SoundManager.h"
#include "ui/SoundManagerEvent.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <thread>

namespace {

using boardtest::BottleScene;
using boardtest::kFrame;
using decant::BottleView;

constexpr int kRate = 22050;

// A tone whose pitch rises steadily from 200 Hz at its start to 2000 Hz at its end, so the pitch
// heard tells the position played.
std::shared_ptr<const engine::AudioClip> Chirp(float seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate));
    double phase = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 2.0 * std::numbers::pi * (200.0 + 1800.0 * t / seconds) / kRate;
        samples[i] = static_cast<std::int16_t>(std::lround(0.5 * 32767.0 * std::sin(phase)));
    }
    return engine::AudioClip::FromSamples("filling", std::move(samples), 1, kRate).Value();
}

// S holds red 50 and is lifted; T holds red 40, so all 50 pour and T goes from 0.4 to 0.9 of its
// fill line during the half-second hand-over.
class PourSoundScene : public BottleScene {
protected:
    void MakeBottles(engine::IAudioBackend& audio, const std::shared_ptr<const engine::AudioClip>& clip) {
        source = &MakeReadyBottle("S", {0, 0, 0}, {{&red, 50}});
        target = &MakeReadyBottle("T", {4.5f, 0, 0}, {{&red, 40}});
        for (BottleView* bottle : {source, target}) {
            bottle->audioSource = &bottle->gameObject().AddComponent<engine::AudioSource>(audio);
            bottle->audioSource->SetClip(clip);
        }
        source->Pickup();
        Step(16);
    }
    engine::AudioSource& TargetSound() const { return *target->audioSource; }
    // From the first BuffColors of the hand-over to TriggerOnBufferedDone.
    bool HandingOver() const { return target->WaveAmount() > 0.0f; }

    BottleView* source = nullptr;
    BottleView* target = nullptr;
};

class PourSoundTest : public PourSoundScene {
protected:
    // The sources go before the backend they play on.
    ~PourSoundTest() override {
        const std::vector<engine::Transform*> roots = scene.RootTransforms();
        for (engine::Transform* root : roots)
            scene.Destroy(root->gameObject());
        Step();
    }

    // One frame, the backend's clock advancing with it as the host's does.
    void StepWithSound() {
        Step();
        backend.Update(kFrame);
    }

    engine::NullAudioBackend backend;
};

TEST_F(PourSoundTest, APourStartsTheSoundOnceAtTheFillAndKeepsItThere) {
    struct Case {
        const char* what;
        float clipSeconds;
    };
    // The fill runs at 0.5 x the clip's length a second: as fast as the sound, twice as fast, half.
    const std::vector<Case> cases = {{"in step", 2.0f}, {"ahead of the sound", 4.0f}, {"behind it", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeBottles(backend, Chirp(c.clipSeconds));
        const engine::NullAudioBackend::Voice& voice = *backend.Find(TargetSound().Voice());
        source->TransferColor(*target);
        int framesReceiving = 0;
        while (source->Dropping()) {
            StepWithSound();
            if (!HandingOver()) continue;
            ++framesReceiving;
            const float wanted = target->CurrentFullPercent() * c.clipSeconds;
            EXPECT_TRUE(TargetSound().IsPlaying());
            // Within a frame of the fill, plus the frame the fill moved on since.
            EXPECT_NEAR(TargetSound().Time(), wanted, 2.0f * kFrame + 0.5f * c.clipSeconds * kFrame);
        }
        EXPECT_GT(framesReceiving, 30);
        EXPECT_EQ(voice.plays, 1) << "started once, not once a frame";
        EXPECT_FALSE(TargetSound().IsPlaying()) << "stopped when the pour ended";
        EXPECT_FALSE(source->audioSource->IsPlaying()) << "the pouring bottle makes no sound";
        scene.Destroy(source->gameObject());
        scene.Destroy(target->gameObject());
        Step();
    }
}

TEST_F(PourSoundTest, FromNinetyNinePercentAStoppedSoundStaysStopped) {
    // T goes from 0.7 to 1.0 of its fill line while a short clip runs ahead of the fill: it ends
    // near the end of the pour. Play on the stopped source there would start the clip over.
    MakeBottles(backend, Chirp(0.55f));
    target->SetColors(decant::test::Filled(config, {{&red, 70}}));
    source->TransferColor(*target);
    std::optional<int> playsAtTheEnd;
    bool stoppedAtTheEnd = false;
    while (source->Dropping()) {
        StepWithSound();
        if (!HandingOver() || target->CurrentFullPercent() < 0.99f) continue;
        if (!playsAtTheEnd) playsAtTheEnd = backend.Find(TargetSound().Voice())->plays;
        if (!TargetSound().IsPlaying()) stoppedAtTheEnd = true;
        EXPECT_EQ(backend.Find(TargetSound().Voice())->plays, *playsAtTheEnd);
    }
    ASSERT_TRUE(playsAtTheEnd.has_value());
    EXPECT_TRUE(stoppedAtTheEnd) << "the case needs the clip to have ended by then";
}

TEST_F(PourSoundTest, TheSoundFollowsTheSoundSwitchWhileTheBottleIsEnabled) {
    engine::PrefabOf<decant::SoundManager> serviceTemplate(
        "SoundManager", [this](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& object = s.CreateGameObject("SoundManager", parent);
            object.AddComponent<decant::SoundManager>(backend);
            return object;
        });
    decant::SoundManagerEvent soundEvent;
    soundEvent.soundManagerTemplate = &serviceTemplate;
    soundEvent.scene = &scene;
    engine::CapturingLogSink log; // the service without switches says so

    engine::GameObject& object = scene.CreateGameObject("B");
    engine::AudioSource* sound = nullptr;
    {
        engine::Scene::ConstructionBatch batch(scene);
        auto& bottle = object.AddComponent<BottleView>(config);
        sound = &object.AddComponent<engine::AudioSource>(backend);
        bottle.audioSource = sound;
        bottle.soundManagerEvent = &soundEvent;
    }
    auto* service = dynamic_cast<decant::SoundManager*>(soundEvent.LiveSoundManager());
    ASSERT_NE(service, nullptr) << "the bottle asked for the volume when enabled";
    service->SetSoundVolume(0.0f);
    EXPECT_EQ(sound->Volume(), 0.0f);
    service->SetSoundVolume(1.0f);
    EXPECT_EQ(sound->Volume(), 1.0f);
    object.SetActive(false);
    service->SetSoundVolume(0.0f);
    EXPECT_EQ(sound->Volume(), 1.0f) << "unsubscribed when disabled";
    object.SetActive(true);
    EXPECT_EQ(sound->Volume(), 0.0f) << "takes the volume again when enabled";
    EXPECT_EQ(service->OnSoundVolumeChanged().Count(), 1u);
}

constexpr int kAudible = 1000;

// The pitch of a sound, window by window over the whole windows it fills, from its zero crossings.
// A crossing counts only from well below zero to well above or back: the mixer's dither around
// silence crosses zero all the time.
std::vector<double> PitchTrack(const std::vector<std::int16_t>& samples, int window) {
    std::vector<double> hertz;
    for (std::size_t start = 0; start + static_cast<std::size_t>(window) <= samples.size(); start += window) {
        int crossings = 0;
        int side = 0;
        for (std::size_t i = start; i < start + static_cast<std::size_t>(window); ++i) {
            const int now = samples[i] > kAudible ? 1 : samples[i] < -kAudible ? -1 : 0;
            if (now == 0) continue;
            if (side != 0 && now != side) ++crossings;
            side = now;
        }
        hertz.push_back(crossings / 2.0 * decant::test::WaveOutput::kFrequency / window);
    }
    return hertz;
}

// The samples from the first audible one to the last.
std::vector<std::int16_t> Audible(const std::vector<std::int16_t>& samples) {
    const auto loud = [](std::int16_t s) { return std::abs(s) > kAudible; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
    if (first == samples.end()) return {};
    return {first, last.base()};
}

TEST_F(PourSoundScene, AWholePourHeardThroughOpenAlRunsOnWithoutARestart) {
    decant::test::WaveOutput::Use();
    constexpr float kClipSeconds = 2.0f;
    {
        auto audio = engine::OpenAlAudioBackend::Open();
        ASSERT_TRUE(audio.Ok()) << audio.Error().message;
        MakeBottles(**audio, Chirp(kClipSeconds));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The device mixes in real time, so the frames are paced to it: frame n starts n frames
        // after the first, whatever the frames before took.
        const auto start = std::chrono::steady_clock::now();
        source->TransferColor(*target);
        for (int n = 1; source->Dropping() && n < 1000; ++n) {
            std::this_thread::sleep_until(start + std::chrono::duration<double>(n * kFrame));
            Step();
            (*audio)->Update(kFrame);
        }
        EXPECT_FALSE(source->Dropping());
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        scene.Destroy(source->gameObject());
        scene.Destroy(target->gameObject());
        Step();
    }
    auto rendered = decant::test::WaveOutput::Read();
    ASSERT_TRUE(rendered.Ok()) << rendered.Error().message;
    const std::vector<std::int16_t> heard =
        Audible({(*rendered)->Samples().begin(), (*rendered)->Samples().end()});
    ASSERT_FALSE(heard.empty()) << "the pour is silent";
    // The hand-over takes half a second: the sound lasts as long, give or take a mixing period.
    EXPECT_NEAR(static_cast<double>(heard.size()) / decant::test::WaveOutput::kFrequency, 0.5, 0.05);
    // Windows of 20 ms: the chirp rises 18 Hz in one at this clip length.
    const std::vector<double> pitch = PitchTrack(heard, decant::test::WaveOutput::kFrequency / 50);
    ASSERT_GT(pitch.size(), 20u);
    // It starts where T's fill is (0.4 of the clip: 920 Hz) and ends where it stops (0.9: 1820 Hz).
    EXPECT_NEAR(pitch.front(), 920.0, 80.0);
    EXPECT_NEAR(pitch.back(), 1820.0, 80.0);
    // A restart would fall back towards 200 Hz; a frame's nudge back moves it by 15 Hz.
    double highest = 0.0;
    for (std::size_t i = 0; i < pitch.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "window " << i << " of " << pitch.size());
        EXPECT_GT(pitch[i], highest - 100.0);
        highest = std::max(highest, pitch[i]);
    }
}

} // namespace
