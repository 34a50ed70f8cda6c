// The backend that plays on a stand-in while its device opens on a worker: no Update waits for the
// worker, every voice moves onto the device with its state, and a device that fails to open leaves
// the run silent with one warning, as a run without a device always was.

#include "engine/audio/OpeningAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

using engine::NullAudioBackend;
using engine::OpenedAudio;
using engine::OpeningAudioBackend;

std::shared_ptr<const engine::AudioClip> Clip(float seconds, const char* name) {
    return engine::AudioClip::FromSamples(
               name, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000)), 1, 1000)
        .Value();
}

// A device that answers only when the test opens the gate, standing in for a slow driver. It is a
// null backend, so what reaches it can be read back; `closed` says when the backend was destroyed.
struct SlowDevice {
    struct Device : NullAudioBackend {
        explicit Device(std::shared_ptr<bool> closedFlag) : closed(std::move(closedFlag)) {}
        ~Device() override { *closed = true; }
        std::string Name() const override { return "slow device"; }
        std::shared_ptr<bool> closed;
    };

    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
    Device* device = nullptr; // written by the worker before it returns, read after the move

    OpeningAudioBackend::Opener Opener() {
        return [this, wait = opened, closedFlag = closed]() -> engine::Result<OpenedAudio> {
            wait.wait();
            auto made = std::make_unique<Device>(closedFlag);
            device = made.get();
            return OpenedAudio{std::move(made), "Slow Device 1"};
        };
    }
};

// Frames until the worker's answer has been taken: each one polls and must return at once. The bound
// fails the test rather than hanging it.
int UpdateUntilSettled(OpeningAudioBackend& backend) {
    int frames = 0;
    while (!backend.Settled() && frames < 2'000'000) {
        backend.Update(0.0);
        ++frames;
        std::this_thread::yield();
    }
    EXPECT_TRUE(backend.Settled());
    return frames;
}

TEST(OpeningAudioBackendTest, FramesRunOnTheStandInWhileTheDeviceIsSlowToOpen) {
    SlowDevice slow;
    OpeningAudioBackend backend(slow.Opener());
    engine::Scene scene;
    auto& music = scene.CreateGameObject("music").AddComponent<engine::AudioSource>(backend);
    music.SetClip(Clip(2.0f, "music"));
    music.SetLoop(true);
    music.Play();
    for (int frame = 0; frame < 30; ++frame)
        backend.Update(0.1); // the gate is shut: each of these would hang if a frame waited

    EXPECT_FALSE(backend.Settled());
    EXPECT_FALSE(backend.OnDevice());
    EXPECT_EQ(backend.Name(), "null");
    // The stand-in keeps the clock, so the loop has wrapped once.
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_NEAR(music.Time(), 1.0f, 1e-3f);
    slow.gate.set_value();
}

TEST(OpeningAudioBackendTest, EveryVoiceMovesOntoTheDeviceWithItsState) {
    // Each row's voice, set up before the device opens, then a second of the stand-in's clock.
    struct Case {
        const char* name;
        float clipSeconds; // 0: no clip
        bool loop;
        float volume;
        float pitch;
        float setTime; // while stopped, before any play
        bool play;
        bool playingAfter;
        float timeAfter;
    };
    const std::vector<Case> cases = {
        {"music looping", 0.75f, true, 0.5f, 1.0f, 0.0f, true, true, 0.25f},
        {"effect still sounding, faster", 2.0f, false, 1.0f, 1.25f, 0.0f, true, true, 1.25f},
        {"effect that has ended", 0.5f, false, 1.0f, 1.0f, 0.0f, true, false, 0.0f},
        {"stopped, set to start later", 2.0f, false, 0.0f, 1.0f, 0.75f, false, false, 0.75f},
        {"no clip yet", 0.0f, false, 0.5f, 1.0f, 0.0f, true, false, 0.0f},
    };
    SlowDevice slow;
    OpeningAudioBackend backend(slow.Opener());
    engine::Scene scene;
    std::vector<engine::AudioSource*> sources;
    for (const Case& c : cases) {
        auto& source = scene.CreateGameObject(c.name).AddComponent<engine::AudioSource>(backend);
        if (c.clipSeconds > 0.0f) source.SetClip(Clip(c.clipSeconds, c.name));
        source.SetLoop(c.loop);
        source.SetVolume(c.volume);
        source.SetPitch(c.pitch);
        if (c.setTime > 0.0f) source.SetTime(c.setTime);
        if (c.play) source.Play();
        sources.push_back(&source);
    }
    // A voice made and freed before the device opened leaves nothing on it.
    scene.Destroy(scene.CreateGameObject("gone").AddComponent<engine::AudioSource>(backend).gameObject());
    scene.Step(0.0f);
    backend.Update(1.0);

    slow.gate.set_value();
    UpdateUntilSettled(backend);
    ASSERT_TRUE(backend.OnDevice());
    EXPECT_EQ(backend.Name(), "slow device");
    ASSERT_NE(slow.device, nullptr);
    EXPECT_EQ(slow.device->VoiceCount(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        engine::AudioSource& source = *sources[i];
        // The source's own id still works: it reads the device's voice now.
        EXPECT_EQ(source.IsPlaying(), c.playingAfter);
        EXPECT_NEAR(source.Time(), c.timeAfter, 1e-3f);
        const NullAudioBackend::Voice* moved = nullptr;
        for (engine::VoiceId voice = 1; voice <= 16 && moved == nullptr; ++voice) {
            const NullAudioBackend::Voice* candidate = slow.device->Find(voice);
            if (candidate != nullptr && candidate->clip == source.Clip() && candidate->pitch == c.pitch &&
                candidate->volume == c.volume)
                moved = candidate;
        }
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->loop, c.loop);
    }
    // The device's clock runs on from there.
    backend.Update(0.125);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (!cases[i].playingAfter) continue;
        EXPECT_NEAR(sources[i]->Time(), cases[i].timeAfter + 0.125f * cases[i].pitch, 1e-3f);
    }
}

TEST(OpeningAudioBackendTest, AfterTheMoveNewVoicesAndOneShotsPlayOnTheDevice) {
    SlowDevice slow;
    slow.gate.set_value();
    OpeningAudioBackend backend(slow.Opener());
    backend.FinishOpening();
    ASSERT_TRUE(backend.OnDevice());
    engine::Scene scene;
    auto& click = scene.CreateGameObject("click").AddComponent<engine::AudioSource>(backend);
    click.SetVolume(0.5f);
    click.PlayOneShot(Clip(0.2f, "click"), 0.5f);
    ASSERT_EQ(slow.device->OneShots().size(), 1U);
    EXPECT_FLOAT_EQ(slow.device->OneShots()[0].volume, 0.25f);
    EXPECT_EQ(slow.device->VoiceCount(), 1U);
    scene.Destroy(click.gameObject());
    scene.Step(0.0f);
    EXPECT_EQ(slow.device->VoiceCount(), 0U);
}

TEST(OpeningAudioBackendTest, ADeviceThatFailsToOpenLeavesTheRunSilentWithOneWarning) {
    struct Case {
        const char* name;
        OpeningAudioBackend::Opener opener;
        const char* warning;
        std::size_t lines; // the warning, and the worker's own error for work that threw
    };
    const std::vector<Case> cases = {
        {"refused", [] { return engine::Result<OpenedAudio>(engine::Error{"the driver said no"}); },
         "No sound: the driver said no; the game plays on without it", 1},
        {"threw", []() -> engine::Result<OpenedAudio> { throw std::runtime_error("the driver fell over"); },
         "No sound: opening the device failed; the game plays on without it", 2},
        {"gave nothing",
         [] {
             return engine::Result<OpenedAudio>(OpenedAudio{nullptr, "ghost"});
         },
         "No sound: the device gave no backend; the game plays on without it", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::CapturingLogSink log;
        OpeningAudioBackend backend(c.opener);
        engine::Scene scene;
        auto& effect = scene.CreateGameObject("effect").AddComponent<engine::AudioSource>(backend);
        effect.SetClip(Clip(0.5f, "effect"));
        effect.Play();
        UpdateUntilSettled(backend);
        EXPECT_FALSE(backend.OnDevice());
        EXPECT_EQ(backend.Name(), "null");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
        EXPECT_EQ(log.Lines().size(), c.lines);
        // The game plays on: the stand-in's clock ends the clip after its length.
        EXPECT_TRUE(effect.IsPlaying());
        backend.Update(0.6);
        EXPECT_FALSE(effect.IsPlaying());
        // Settled for good: later frames say nothing more.
        backend.Update(0.1);
        EXPECT_EQ(log.Lines().size(), c.lines);
    }
}

TEST(OpeningAudioBackendTest, ADeviceThatOpensAfterTheRunEndedIsClosed) {
    SlowDevice slow;
    {
        OpeningAudioBackend backend(slow.Opener());
        slow.gate.set_value();
        // Destroyed without a frame having taken the device: the destructor waits for the worker.
    }
    ASSERT_NE(slow.device, nullptr);
    EXPECT_TRUE(*slow.closed);
}

} // namespace
