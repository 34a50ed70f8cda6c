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
// - Losing focus or being minimised is going to the background: OnApplicationPause(true) reaches
//   every component (and Application::OnApplicationPause is raised); unless the settings ask to
//   run in the background, no frame runs until focus comes back.
// - Quitting (closing the window, SIGINT, SIGTERM, RequestQuit) first sends OnApplicationPause(true)
//   like going to the background, so the game saves (again, if frames ran in the background since
//   the last pause), then raises OnQuit, then ends the loop.
// - Headless runs have no window and no sound and draw into the null backend; with a frame budget
//   they run as fast as they can, each frame one target-frame-rate step of game time, so a run is
//   exact and repeatable. A headless run that must take a screenshot draws offscreen with OpenGL.
// Destruction order: the scene, then the assets, then the backend, then the window.

#include "engine/core/AssetRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Result.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class IRenderBackend;
class SceneRenderer;
class SdlEventTranslator;
class ShaderLibrary;
class Window;

struct RuntimeOptions {
    bool headless = false;
    std::optional<std::int64_t> frames;              // stop after this many frames
    std::optional<std::filesystem::path> screenshot; // PNG of the last frame
    std::filesystem::path assetsDirectory;
    std::string title = "Decant";
};

class Runtime : private FrameHooks {
public:
    static constexpr int kFallbackFrameRate = 60;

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
    SceneRenderer& Renderer() { return *_renderer; }
    Window* GetWindow() { return _window.get(); }
    bool IsHeadless() const { return _options.headless; }
    // True when frames are drawn with OpenGL (a window, or a headless run that takes a screenshot).
    // A plain headless run draws into the null backend, so nothing there needs a picture.
    bool DrawsPictures() const { return _window != nullptr; }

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

    // Raised once, after the last OnApplicationPause(true), before the loop returns.
    Event<> OnQuit;

private:
    explicit Runtime(RuntimeOptions options);
    Result<void> Init();

    void SampleInput(Scene& scene) override;
    void Render(Scene& scene) override;

    void PumpEvents();
    void ApplySettings();
    void WaitForNextFrame();
    float NextDeltaSeconds();
    bool ShouldStop() const;
    void Quit();

    RuntimeOptions _options;
    std::unique_ptr<Window> _window;
    std::unique_ptr<SdlEventTranslator> _translator;
    std::unique_ptr<ShaderLibrary> _shaders;
    std::unique_ptr<IRenderBackend> _backend;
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
    double _lastFrameSeconds = 0.0;
    double _nextFrameSeconds = 0.0;
};

} // namespace engine
