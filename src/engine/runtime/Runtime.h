#pragma once
// The host of one run: makes the window (or none, headless), the renderer, input, the asset
// registry and the scene, and runs the frame loop until the player quits or the frame budget ends.
//
// Rules the game relies on:
// - Each frame: SDL events are read and queued as input, then Scene::Step runs the frame (input is
//   applied in its first stage, drawing in its fifth), then the optional screenshot is taken, then
//   the frame is shown.
// - The application's settings are applied every frame: vertical sync, the target frame rate (the
//   loop sleeps until the next frame is due; with neither vsync nor a target it is held at
//   kFallbackFrameRate rather than spinning), and screen sleep. The loop never sleeps after its
//   last frame: a frame budget that is spent, or a quit asked for, ends the run at once.
// - Options given on the command line (RuntimeOptions::frameRate, ::windowSize) override the
//   authored start-up settings, and keep overriding them for the whole run: whatever the game sets
//   in the application's settings, from main() or from a start-up settings component, gives way
//   to them. ChoosePacing() is the one place that decides how a frame is paced.
// - A frame rate of 0 is a mode of its own, not a missing target: frames run back to back with
//   vertical sync off, to measure what the game costs. A frame rate N > 0 from the command line
//   sleeps to N frames a second, also with vertical sync off, so the display cannot round it.
// - With RuntimeOptions::stats the loop keeps every frame time (see FrameTimes.h); a frame spent
//   paused in the background is not one, and the wait for focus is not counted.
// - Losing focus or being minimised is going to the background: OnApplicationPause(true) reaches
//   every component (and Application::OnApplicationPause is raised); unless the settings ask to
//   run in the background, no frame runs until focus comes back.
// - Quitting (closing the window, SIGINT, SIGTERM, RequestQuit) first sends OnApplicationPause(true)
//   like going to the background, so the game saves (again, if frames ran in the background since
//   the last pause), then raises OnQuit, then ends the loop.
// - The game area is the whole window. Screen points (input positions, cameras' screen points) are
//   its drawable pixels, origin bottom-left, y up. Every camera is given the game area's size at the
//   start of each frame and before OnResized, so its aspect follows the window. When the window's
//   size changes (to one that is not empty: a minimised window is skipped), OnResized is raised once
//   with the new game area, during the event pump, before the frame's input and Update.
// - Headless runs have no window and no sound and draw into the null backend; with a frame budget
//   they run as fast as they can, each frame one target-frame-rate step of game time, so a run is
//   exact and repeatable. A headless run that must take a screenshot draws offscreen with OpenGL.
// - Sound plays on OpenAL Soft's default device, or on the null backend when the run is headless or
//   no device opens (one log line says so). Its clock advances once a frame, after the step. The
//   device opens on a worker while the window is made; sound plays on a stand-in until the first
//   frame after it has opened, and no frame waits for it (OpeningAudioBackend.h).
// Destruction order: the scene, then the assets, then the sound, then the backend, then the window.

#include "engine/audio/OpeningAudioBackend.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Result.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenSize.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class IAudioBackend;
class IRenderBackend;
class SceneRenderer;
class SdlEventTranslator;
class ShaderLibrary;
class Window;

struct ApplicationSettings;

struct RuntimeOptions {
    bool headless = false;
    std::optional<std::int64_t> frames;              // stop after this many frames
    std::optional<std::filesystem::path> screenshot; // PNG of the last frame
    std::filesystem::path assetsDirectory;
    std::string title = "Decant";
    // Frames a second, over the application's settings; 0 runs unpaced with vertical sync off.
    std::optional<int> frameRate;
    // The window's size in window units, exactly (not shrunk to fit the display).
    std::optional<ScreenSize> windowSize;
    // Keep the frame times of the run (FrameTimes()).
    bool stats = false;
    // A headless run that still draws, offscreen with OpenGL, for programs that read their frames
    // back (a gallery of screens); a run with a screenshot does so anyway.
    bool drawHeadless = false;
    // How a run with sound opens its device, on a worker; empty: OpenAL Soft's default device.
    OpeningAudioBackend::Opener openAudio;
};

// How the loop paces its frames.
struct FramePacing {
    bool vsync = false;
    // The loop sleeps until the next frame is due at this rate. 0 with vsync: vertical sync paces
    // it (where vsync is missing, with no window or a driver that refused, the loop sleeps to
    // kFallbackFrameRate instead). 0 without vsync: unpaced, the next frame starts at once.
    int sleepToFrameRate = 0;

    bool operator==(const FramePacing&) const = default;
};

class Runtime : private FrameHooks {
public:
    static constexpr int kFallbackFrameRate = 60;
    // The largest frame rate a caller may ask for; beyond it the loop's sleep is no longer exact.
    static constexpr int kMaxFrameRate = 1000;

    // The command line's frame rate if given, else the application's vsync and target frame rate.
    static FramePacing ChoosePacing(const ApplicationSettings& settings, std::optional<int> frameRate);
    // The rate whose steps a headless frame budget runs at, in game time.
    static int SteppedFrameRate(const FramePacing& pacing);

    // An error saying why when the window or the renderer cannot be made; the caller reports it.
    static Result<std::unique_ptr<Runtime>> Create(const RuntimeOptions& options);
    ~Runtime() override;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Scene& GetScene() { return *_scene; }
    AssetRegistry& Assets() { return *_assets; }
    Input& GetInput() { return _input; }
    ShaderLibrary& Shaders() { return *_shaders; }
    IRenderBackend& Backend() { return *_backend; }
    IAudioBackend& Audio() { return *_audio; }
    SceneRenderer& Renderer() { return *_renderer; }
    // The game area in pixels: the window's drawable (the reference screen when headless).
    ScreenSize GameAreaSize() const;
    Window* GetWindow() { return _window.get(); }
    bool IsHeadless() const { return _options.headless; }
    // True when frames are drawn with OpenGL (a window, or a headless run that takes a screenshot).
    // A plain headless run draws into the null backend, so nothing there needs a picture.
    bool DrawsPictures() const { return _window != nullptr; }
    // The same, known from the options before the runtime is made, so a host can start making its
    // pictures on a worker while the window opens.
    static bool DrawsPictures(const RuntimeOptions& options);

    // Runs frames until quit or the frame budget is spent; returns the process exit code
    // (1 when the screenshot could not be written).
    int Run();
    // Ends the loop after the current frame.
    void RequestQuit() { _quitRequested = true; }
    // Going to the background (true) or coming back; the window's focus events call this, and so
    // may a host that learns it another way.
    void SetInBackground(bool inBackground);
    bool InBackground() const { return _inBackground; }
    std::int64_t FramesRun() const { return _framesRun; }
    // How many times the loop paced itself (slept, if the frame ended early) before the next frame.
    std::int64_t FramesPaced() const { return _framesPaced; }
    // The pacing the loop uses now (the settings are re-read every frame).
    const FramePacing& Pacing() const { return _pacing; }
    // Milliseconds between frame starts, in order; empty unless RuntimeOptions::stats.
    std::span<const double> FrameTimes() const { return _frameTimesMs; }

    // Raised once, after the last OnApplicationPause(true), before the loop returns.
    Event<> OnQuit;
    // Raised when the game area takes a new size, with that size in pixels (see above).
    Event<ScreenSize> OnResized;

private:
    explicit Runtime(RuntimeOptions options);
    Result<void> Init();

    void SampleInput(Scene& scene) override;
    void Render(Scene& scene) override;

    void PumpEvents();
    void WindowResized();
    void ApplySettings();
    void WaitForNextFrame();
    void RecordFrameStart();
    void WarnOfOffscreenFrameTimes() const;
    float NextDeltaSeconds();
    bool ShouldStop() const;
    void Quit();

    RuntimeOptions _options;
    std::unique_ptr<Window> _window;
    std::unique_ptr<SdlEventTranslator> _translator;
    std::unique_ptr<ShaderLibrary> _shaders;
    std::unique_ptr<IRenderBackend> _backend;
    std::unique_ptr<IAudioBackend> _audio;
    std::unique_ptr<SceneRenderer> _renderer;
    std::unique_ptr<AssetRegistry> _assets;
    std::unique_ptr<Scene> _scene;
    Input _input;

    bool _quitRequested = false;
    bool _inBackground = false;
    std::int64_t _framesRun = 0;
    std::int64_t _framesInBackground = 0;
    std::int64_t _framesPaced = 0;
    std::uint64_t _appliedSettingsVersion = UINT64_MAX;
    std::optional<bool> _requestedVSync;
    FramePacing _pacing;
    std::vector<double> _frameTimesMs;
    double _lastFrameStartSeconds = 0.0;
    double _lastFrameSeconds = 0.0;
    double _nextFrameSeconds = 0.0;
    ScreenSize _announcedSize; // the game area OnResized last told of, or the first one
};

} // namespace engine
