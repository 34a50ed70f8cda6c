#include "engine/runtime/Runtime.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/gles/Window.h"
#include "engine/render/null/NullRenderBackend.h"

#include <SDL.h>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { Application::ResetForTesting(); }
    void TearDown() override { Application::ResetForTesting(); }

    static std::unique_ptr<Runtime> Headless(std::int64_t frames) {
        RuntimeOptions options;
        options.headless = true;
        options.frames = frames;
        options.assetsDirectory = DECANT_SOURCE_DIR "/assets";
        auto runtime = Runtime::Create(options);
        if (!runtime) {
            ADD_FAILURE() << runtime.Error().message;
            return nullptr;
        }
        return std::move(runtime).Value();
    }
};

struct Recorder : Component {
    std::vector<std::string>* events = nullptr;
    explicit Recorder(std::vector<std::string>* e) : events(e) {}
    void Update() override { events->push_back("update"); }
    void OnApplicationPause(bool paused) override { events->push_back(paused ? "pause" : "resume"); }
};

TEST_F(RuntimeTest, HeadlessRunStepsExactFramesOfTheTargetRate) {
    struct Case {
        int targetFrameRate;
        double expectedFrameSeconds;
    };
    for (const Case c :
         {Case{60, 1.0 / 60}, Case{30, 1.0 / 30}, Case{-1, 1.0 / Runtime::kFallbackFrameRate}}) {
        SCOPED_TRACE(c.targetFrameRate);
        Application::Current().SetTargetFrameRate(c.targetFrameRate);
        auto runtime = Headless(12);
        ASSERT_NE(runtime, nullptr);
        EXPECT_NE(dynamic_cast<NullRenderBackend*>(&runtime->Backend()), nullptr);
        EXPECT_EQ(runtime->Run(), 0);
        EXPECT_EQ(runtime->FramesRun(), 12);
        EXPECT_EQ(runtime->GetScene().time().frameCount, 12);
        EXPECT_NEAR(runtime->GetScene().time().time, 12 * c.expectedFrameSeconds, 1e-5);
    }
}

TEST_F(RuntimeTest, QuittingPausesEveryComponentBeforeOnQuit) {
    auto runtime = Headless(2);
    ASSERT_NE(runtime, nullptr);
    std::vector<std::string> events;
    runtime->GetScene().CreateGameObject("recorder").AddComponent<Recorder>(&events);
    runtime->OnQuit.Subscribe([&] { events.push_back("quit"); });
    bool appPaused = false;
    Application::Current().OnApplicationPause.Subscribe([&](bool paused) { appPaused = paused; });
    EXPECT_EQ(runtime->Run(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"update", "update", "pause", "quit"}));
    EXPECT_TRUE(appPaused);
}

TEST_F(RuntimeTest, RequestQuitEndsTheLoopAfterTheCurrentFrame) {
    auto runtime = Headless(100);
    ASSERT_NE(runtime, nullptr);
    struct Quitter : Component {
        Runtime* runtime;
        explicit Quitter(Runtime* r) : runtime(r) {}
        void Update() override {
            if (time().frameCount == 3) runtime->RequestQuit();
        }
    };
    runtime->GetScene().CreateGameObject("quitter").AddComponent<Quitter>(runtime.get());
    EXPECT_EQ(runtime->Run(), 0);
    EXPECT_EQ(runtime->FramesRun(), 3);
}

TEST_F(RuntimeTest, WindowedRuntimeDrawsWithOpenGl) {
    RuntimeOptions options;
    options.frames = 2;
    options.assetsDirectory = DECANT_SOURCE_DIR "/assets";
    auto created = Runtime::Create(options);
    ASSERT_TRUE(created.Ok()) << created.Error().message;
    const auto runtime = std::move(created).Value();
    ASSERT_NE(runtime->GetWindow(), nullptr);
    EXPECT_EQ(dynamic_cast<NullRenderBackend*>(&runtime->Backend()), nullptr);
    EXPECT_EQ(runtime->Run(), 0);
    EXPECT_EQ(runtime->FramesRun(), 2);
}

// The sound device opens on a worker while the window is made: a slow device holds up no frame, the
// first frame after it opened moves the music onto it, and one that fails leaves the run silent with
// the one warning a run without a device always gave.
TEST_F(RuntimeTest, ASlowOrFailingSoundDeviceHoldsUpNoFrame) {
    struct Device : NullAudioBackend {
        std::string Name() const override { return "slow device"; }
    };
    struct Case {
        const char* name;
        bool opens;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"opens late", true, "Sound on \"Slow Device 1\""},
        {"fails late", false, "No sound: the device is busy; the game plays on without it"},
    };
    // Opens the gate at its third frame, then quits at the first frame whose start found the answer
    // taken (the bound fails the test rather than hanging it).
    struct Probe : Component {
        std::promise<void>* gate = nullptr;
        OpeningAudioBackend* audio = nullptr;
        Runtime* runtime = nullptr;
        int frame = 0;
        int settledAt = 0;
        void Update() override {
            ++frame;
            if (frame == 3) gate->set_value();
            if (frame < 3) {
                EXPECT_FALSE(audio->Settled());
            }
            if (audio->Settled() && settledAt == 0) {
                settledAt = frame;
                runtime->RequestQuit();
            }
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturingLogSink log;
        std::promise<void> gate;
        Device* device = nullptr;
        RuntimeOptions options;
        options.frames = 5000;
        options.frameRate = 0;
        options.assetsDirectory = DECANT_SOURCE_DIR "/assets";
        options.openAudio = [opened = gate.get_future().share(), &device, opens = c.opens] {
            opened.wait();
            if (!opens) return Result<OpenedAudio>(Error{"the device is busy"});
            auto made = std::make_unique<Device>();
            device = made.get();
            return Result<OpenedAudio>(OpenedAudio{std::move(made), "Slow Device 1"});
        };
        auto created = Runtime::Create(options);
        ASSERT_TRUE(created.Ok()) << created.Error().message;
        const auto runtime = std::move(created).Value();
        auto* audio = dynamic_cast<OpeningAudioBackend*>(&runtime->Audio());
        ASSERT_NE(audio, nullptr);
        GameObject& object = runtime->GetScene().CreateGameObject("music");
        auto& music = object.AddComponent<AudioSource>(runtime->Audio());
        music.SetClip(AudioClip::FromSamples("music", std::vector<std::int16_t>(1000), 1, 1000).Value());
        music.SetLoop(true);
        music.Play();
        auto& probe = object.AddComponent<Probe>();
        probe.gate = &gate;
        probe.audio = audio;
        probe.runtime = runtime.get();

        EXPECT_EQ(runtime->Run(), 0);
        // Three frames ran with the device still opening; the answer was taken at a later frame's end.
        EXPECT_GE(probe.settledAt, 4);
        EXPECT_LT(runtime->FramesRun(), 5000);
        EXPECT_EQ(audio->OnDevice(), c.opens);
        EXPECT_TRUE(log.ContainsText(c.line));
        EXPECT_TRUE(music.IsPlaying());
        if (c.opens) {
            ASSERT_NE(device, nullptr);
            EXPECT_EQ(runtime->Audio().Name(), "slow device");
            EXPECT_EQ(device->VoiceCount(), 1U);
        } else {
            EXPECT_EQ(runtime->Audio().Name(), "null");
        }
    }
}

// The game area is the whole window: a new size reaches the cameras and OnResized once (SDL tells of
// one change twice), before the frame's Update, and a tap maps to the window's pixels.
TEST_F(RuntimeTest, AResizeReachesTheCamerasAndOnResizedOnceBeforeTheFrame) {
    RuntimeOptions options;
    options.frames = 1;
    options.windowSize = ScreenSize{270, 480};
    options.assetsDirectory = DECANT_SOURCE_DIR "/assets";
    auto created = Runtime::Create(options);
    ASSERT_TRUE(created.Ok()) << created.Error().message;
    const auto runtime = std::move(created).Value();
    EXPECT_EQ(runtime->GameAreaSize(), (ScreenSize{270, 480}));

    std::vector<std::string> events;
    auto& cameraObject = runtime->GetScene().CreateGameObject("Camera");
    auto& camera = cameraObject.AddComponent<Camera>();
    cameraObject.AddComponent<Recorder>(&events);
    runtime->OnResized.Subscribe([&](ScreenSize size) {
        events.push_back("resized " + std::to_string(size.width) + "x" + std::to_string(size.height));
        // The cameras know the new screen before anyone fits a view to it.
        EXPECT_EQ(camera.PixelSize(), size);
    });
    runtime->GetWindow()->SetSize({480, 270});
    EXPECT_EQ(runtime->Run(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"resized 480x270", "update", "pause"}));
    EXPECT_EQ(runtime->GameAreaSize(), (ScreenSize{480, 270}));
    EXPECT_FLOAT_EQ(camera.Aspect(), 480.0f / 270.0f);
    // A window point maps to the drawable pixel under it, y up: the top-right corner is the last.
    const Vec2 corner = runtime->GetWindow()->WindowToScreenPoint({480, 0});
    EXPECT_FLOAT_EQ(corner.x, 480.0f);
    EXPECT_FLOAT_EQ(corner.y, 270.0f);
}

// The loop paces itself between frames only: a budget of N frames waits N - 1 times, and a headless
// budget, stepped exactly, never waits.
TEST_F(RuntimeTest, TheLoopNeverWaitsAfterItsLastFrame) {
    struct Case {
        bool headless;
        std::int64_t frames;
        std::int64_t paced;
    };
    Application::Current().SetTargetFrameRate(200);
    for (const Case c : {Case{false, 1, 0}, Case{false, 3, 2}, Case{true, 3, 0}}) {
        SCOPED_TRACE(::testing::Message() << "headless " << c.headless << ", frames " << c.frames);
        RuntimeOptions options;
        options.headless = c.headless;
        options.frames = c.frames;
        options.assetsDirectory = DECANT_SOURCE_DIR "/assets";
        auto created = Runtime::Create(options);
        ASSERT_TRUE(created.Ok()) << created.Error().message;
        const auto runtime = std::move(created).Value();
        EXPECT_EQ(runtime->DrawsPictures(), !c.headless);
        EXPECT_EQ(runtime->Run(), 0);
        EXPECT_EQ(runtime->FramesRun(), c.frames);
        EXPECT_EQ(runtime->FramesPaced(), c.paced);
    }
}

// Without a display the window's reason comes back in the error, with the way out, and nothing is
// logged on the way: the program that asked decides how to report it.
TEST_F(RuntimeTest, NoWindowIsAnErrorThatSaysWhyAndLogsNothing) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-video-driver", SDL_HINT_OVERRIDE);
    CapturingLogSink log;
    RuntimeOptions options;
    options.frames = 1;
    options.assetsDirectory = DECANT_SOURCE_DIR "/assets";
    const auto created = Runtime::Create(options);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    ASSERT_FALSE(created.Ok());
    const std::string& message = created.Error().message;
    EXPECT_TRUE(message.starts_with("cannot open the game window (Cannot start SDL video: ")) << message;
    EXPECT_TRUE(message.ends_with("); is a display available? Try --headless to run without one")) << message;
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST_F(RuntimeTest, QuitPausesAgainWhenFramesRanInTheBackground) {
    struct Case {
        bool runInBackground;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // Frames go on in the background: their changes need the second pause to be saved.
        {true, {"update", "pause", "update", "update", "pause", "quit"}},
        // Nothing runs in the background, so the first pause already saw everything.
        {false, {"update", "pause", "quit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runInBackground);
        Application::ResetForTesting();
        Application::Current().SetRunInBackground(c.runInBackground);
        auto runtime = Headless(3);
        ASSERT_NE(runtime, nullptr);
        std::vector<std::string> events;
        runtime->GetScene().CreateGameObject("recorder").AddComponent<Recorder>(&events);
        struct Leaver : Component {
            Runtime* runtime;
            explicit Leaver(Runtime* r) : runtime(r) {}
            void Update() override {
                if (time().frameCount == 1) runtime->SetInBackground(true);
            }
        };
        runtime->GetScene().CreateGameObject("leaver").AddComponent<Leaver>(runtime.get());
        runtime->OnQuit.Subscribe([&] { events.push_back("quit"); });
        if (!c.runInBackground) {
            // A paused headless run would wait for focus forever; ask it to stop once paused.
            const auto token = Application::Current().OnApplicationPause.Subscribe([&](bool paused) {
                if (paused) runtime->RequestQuit();
            });
            EXPECT_EQ(runtime->Run(), 0);
            Application::Current().OnApplicationPause.Unsubscribe(token);
        } else {
            EXPECT_EQ(runtime->Run(), 0);
        }
        EXPECT_EQ(events, c.expected);
    }
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST(RuntimePacing, TheCommandLineRateWinsAndZeroIsUnpaced) {
    struct Case {
        const char* name;
        int vSyncCount;
        int targetFrameRate;
        std::optional<int> frameRate;
        FramePacing expected;
    };
    constexpr int kDefault = ApplicationSettings::kPlatformDefaultFrameRate;
    const std::vector<Case> cases = {
        {"vsync alone paces", 1, kDefault, std::nullopt, {true, 0}},
        {"a target is slept to, vsync kept", 1, 30, std::nullopt, {true, 30}},
        {"the authored start-up: 60 by the loop", 0, 60, std::nullopt, {false, 60}},
        {"neither vsync nor target is held, not spun",
         0,
         kDefault,
         std::nullopt,
         {false, Runtime::kFallbackFrameRate}},
        {"a target of 0 from the settings is no target",
         0,
         0,
         std::nullopt,
         {false, Runtime::kFallbackFrameRate}},
        {"0 on the command line: unpaced, vsync off", 1, 60, 0, {false, 0}},
        {"0 beats vsync alone", 1, kDefault, 0, {false, 0}},
        {"N on the command line: slept to, vsync off", 1, 30, 144, {false, 144}},
        {"N beats the authored start-up", 0, 60, 20, {false, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ApplicationSettings settings;
        settings.vSyncCount = c.vSyncCount;
        settings.targetFrameRate = c.targetFrameRate;
        EXPECT_EQ(Runtime::ChoosePacing(settings, c.frameRate), c.expected);
    }
}

// The game may set its settings at any time (main() at start-up, a component later on); a rate from
// the command line still decides, in the window as in the loop.
TEST_F(RuntimeTest, ACommandLineRateOverridesSettingsChangedMidRun) {
    struct Case {
        int frameRate;
        FramePacing expected;
        std::int64_t paced; // of 4 frames
    };
    struct Authored : Component {
        void Update() override {
            if (time().frameCount != 1) return;
            Application::Current().SetVSyncCount(1);
            Application::Current().SetTargetFrameRate(30);
        }
    };
    for (const Case c : {Case{0, {false, 0}, 0}, Case{500, {false, 500}, 3}}) {
        SCOPED_TRACE(c.frameRate);
        Application::ResetForTesting();
        Application::Current().SetVSyncCount(1);
        RuntimeOptions options;
        options.frames = 4;
        options.frameRate = c.frameRate;
        options.assetsDirectory = DECANT_SOURCE_DIR "/assets";
        auto created = Runtime::Create(options);
        ASSERT_TRUE(created.Ok()) << created.Error().message;
        const auto runtime = std::move(created).Value();
        ASSERT_NE(runtime->GetWindow(), nullptr);
        EXPECT_FALSE(runtime->GetWindow()->VSync()) << "made with vertical sync off";
        runtime->GetScene().CreateGameObject("authored").AddComponent<Authored>();
        EXPECT_EQ(runtime->Run(), 0);
        EXPECT_EQ(runtime->Pacing(), c.expected);
        EXPECT_FALSE(runtime->GetWindow()->VSync()) << "still off after the settings asked for it";
        EXPECT_EQ(runtime->FramesPaced(), c.paced);
    }
}

// A headless budget steps game time by the rate that paces it; unpaced, by the fallback rate.
TEST_F(RuntimeTest, HeadlessStepsFollowTheCommandLineRate) {
    struct Case {
        int frameRate;
        double expectedFrameSeconds;
    };
    Application::Current().SetTargetFrameRate(60);
    for (const Case c :
         {Case{30, 1.0 / 30}, Case{240, 1.0 / 240}, Case{0, 1.0 / Runtime::kFallbackFrameRate}}) {
        SCOPED_TRACE(c.frameRate);
        RuntimeOptions options;
        options.headless = true;
        options.frames = 12;
        options.frameRate = c.frameRate;
        options.assetsDirectory = DECANT_SOURCE_DIR "/assets";
        auto created = Runtime::Create(options);
        ASSERT_TRUE(created.Ok()) << created.Error().message;
        const auto runtime = std::move(created).Value();
        EXPECT_EQ(runtime->Run(), 0);
        EXPECT_NEAR(runtime->GetScene().time().time, 12 * c.expectedFrameSeconds, 1e-5);
    }
}

// One frame time between each two frame starts, only when asked for; and the window is made at the
// size asked, even one larger than the display, which a window of the default size would be fitted to.
TEST_F(RuntimeTest, KeepsFrameTimesWhenAskedAndOpensTheWindowAtTheSizeAsked) {
    struct Case {
        bool headless;
        bool stats;
        std::int64_t frames;
        std::size_t frameTimes;
    };
    for (const Case c : {Case{true, true, 10, 9}, Case{true, true, 1, 0}, Case{true, false, 10, 0},
                         Case{false, true, 3, 2}}) {
        SCOPED_TRACE(::testing::Message()
                     << "headless " << c.headless << ", stats " << c.stats << ", frames " << c.frames);
        RuntimeOptions options;
        options.headless = c.headless;
        options.frames = c.frames;
        options.stats = c.stats;
        options.frameRate = 0;
        options.windowSize = ScreenSize{1200, 2000};
        options.assetsDirectory = DECANT_SOURCE_DIR "/assets";
        auto created = Runtime::Create(options);
        ASSERT_TRUE(created.Ok()) << created.Error().message;
        const auto runtime = std::move(created).Value();
        if (!c.headless) {
            ASSERT_NE(runtime->GetWindow(), nullptr);
            EXPECT_EQ(runtime->GetWindow()->Size(), (ScreenSize{1200, 2000}));
        }
        EXPECT_EQ(runtime->Run(), 0);
        ASSERT_EQ(runtime->FrameTimes().size(), c.frameTimes);
        for (const double ms : runtime->FrameTimes())
            EXPECT_GE(ms, 0.0);
    }
}

} // namespace
} // namespace engine
