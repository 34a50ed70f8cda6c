#include "engine/runtime/Runtime.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/IAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/input/SdlEventTranslator.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/gles/GlesRenderBackend.h"
#include "engine/render/gles/Window.h"
#include "engine/render/null/NullRenderBackend.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <string_view>
#include <thread>

namespace engine {
namespace {

std::atomic<bool> gSignalled{false};

extern "C" void OnQuitSignal(int) {
    gSignalled.store(true);
}

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

FramePacing Runtime::ChoosePacing(const ApplicationSettings& settings, std::optional<int> frameRate) {
    if (frameRate) return FramePacing{false, std::max(0, *frameRate)};
    const bool vsync = settings.vSyncCount > 0;
    if (settings.targetFrameRate > 0) return FramePacing{vsync, settings.targetFrameRate};
    // Vertical sync paces the loop by itself; without it the loop is held to a rate, not spinning.
    return FramePacing{vsync, vsync ? 0 : kFallbackFrameRate};
}

int Runtime::SteppedFrameRate(const FramePacing& pacing) {
    return pacing.sleepToFrameRate > 0 ? pacing.sleepToFrameRate : kFallbackFrameRate;
}

Runtime::Runtime(RuntimeOptions options) : _options(std::move(options)) {
}

bool Runtime::DrawsPictures(const RuntimeOptions& options) {
    return !options.headless || options.screenshot.has_value() || options.drawHeadless;
}

Result<std::unique_ptr<Runtime>> Runtime::Create(const RuntimeOptions& options) {
    std::unique_ptr<Runtime> runtime(new Runtime(options));
    if (auto made = runtime->Init(); !made) return made.Error();
    return runtime;
}

Runtime::~Runtime() {
    // Components may hold assets and assets GPU copies: free in that order while the context lives.
    _scene.reset();
    _assets.reset();
    _audio.reset();
    _renderer.reset();
    _backend.reset();
    _shaders.reset();
    _translator.reset();
    _window.reset();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

Result<void> Runtime::Init() {
    // The sound device opens on a worker while the window and its context are made.
    _audio = OpenAudioBackendInBackground(_options.headless ? AudioOutput::None : AudioOutput::Device,
                                          _options.openAudio);
    _shaders = std::make_unique<ShaderLibrary>(_options.assetsDirectory);
    _pacing = ChoosePacing(Application::Current().Settings(), _options.frameRate);
    if (DrawsPictures(_options)) {
        WindowSettings settings;
        settings.title = _options.title;
        settings.vsync = _pacing.vsync;
        if (_options.windowSize) {
            // Asked for by size, to measure at it: shrinking it would measure something else.
            settings.size = *_options.windowSize;
            settings.fitToDisplay = false;
        }
        if (_options.headless) {
            // A picture without a window: draw offscreen unless the caller chose a video driver.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            settings.hidden = true;
        }
        auto window = Window::Create(settings);
        if (!window) {
            return Error{"cannot open the game window (" + window.Error().message +
                         "); is a display available? Try --headless to run without one"};
        }
        _window = std::move(window).Value();
        _requestedVSync = settings.vsync;
        _backend = std::make_unique<GlesRenderBackend>(*_window, *_shaders);
        const ScreenSize size = _window->Size();
        _translator = std::make_unique<SdlEventTranslator>(
            size.width, size.height, [this](Vec2 point) { return _window->WindowToScreenPoint(point); });
        _announcedSize = _backend->GameAreaSize();
        Log::Info("Runtime", "{0}", _window->ContextDescription());
        WarnOfOffscreenFrameTimes();
    } else {
        _backend = std::make_unique<NullRenderBackend>();
    }
    _renderer = std::make_unique<SceneRenderer>(*_backend);
    _assets = std::make_unique<AssetRegistry>();
    _scene = std::make_unique<Scene>();
    _scene->SetFrameHooks(this);
    _input.SetScreenToWorld([this](Vec2 screen) {
        const Camera* camera = Camera::Main(*_scene);
        if (!camera) return Vec3{screen.x, screen.y, 0.0f};
        return camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    });
    gSignalled.store(false);
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
    return {};
}

void Runtime::WarnOfOffscreenFrameTimes() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!_options.stats || driver == nullptr || std::string_view(driver) != "offscreen") return;
    // Nothing is shown there, so the driver need not finish a frame: with Mesa's software renderer
    // frame times came out some forty times below those of the same run under Xvfb.
    Log::Warning("Runtime", "Frame times on SDL's offscreen video driver can leave out the drawing; "
                            "measure on a display, or under Xvfb (xvfb-run)");
}

ScreenSize Runtime::GameAreaSize() const {
    return _backend->GameAreaSize();
}

void Runtime::SampleInput(Scene& scene) {
    // Cameras made since the last frame learn the screen before anything maps a point through them.
    _renderer->FitCameras(scene);
    _input.BeginFrame();
}

void Runtime::Render(Scene& scene) {
    _renderer->Render(scene);
}

void Runtime::PumpEvents() {
    if (!_window) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            _quitRequested = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetInBackground(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetInBackground(false);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                WindowResized();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
                SetInBackground(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
                SetInBackground(false);
                break;
            case SDL_WINDOWEVENT_CLOSE:
                _quitRequested = true;
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
        if (auto translated = _translator->Translate(event)) _input.Enqueue(*translated);
    }
}

void Runtime::WindowResized() {
    _window->OnResized();
    const ScreenSize size = _window->Size();
    _translator->SetWindowSize(size.width, size.height);
    const ScreenSize area = _backend->GameAreaSize();
    // SDL reports one change twice (size changed, then resized), and a minimised window has no
    // area to fit.
    if (area.width <= 0 || area.height <= 0 || area == _announcedSize) return;
    _announcedSize = area;
    _renderer->FitCameras(*_scene);
    OnResized.Raise(area);
}

void Runtime::SetInBackground(bool inBackground) {
    if (_inBackground == inBackground) return;
    _inBackground = inBackground;
    _framesInBackground = 0;
    Application::Current().ReportFocus(!inBackground);
    _scene->SetApplicationPaused(inBackground);
}

void Runtime::ApplySettings() {
    Application& app = Application::Current();
    if (app.SettingsVersion() == _appliedSettingsVersion) return;
    _appliedSettingsVersion = app.SettingsVersion();
    _pacing = ChoosePacing(app.Settings(), _options.frameRate);
    if (!_window) return;
    // Asked only when the wish changes: a driver that refuses says so once, not every change.
    const bool vsync = _pacing.vsync;
    if (_requestedVSync != vsync) {
        _window->SetVSync(vsync);
        _requestedVSync = vsync;
    }
    if (app.SleepTimeout() == ApplicationSettings::kNeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

bool Runtime::ShouldStop() const {
    if (_quitRequested || gSignalled.load()) return true;
    return _options.frames && _framesRun >= *_options.frames;
}

float Runtime::NextDeltaSeconds() {
    const int steppedRate = SteppedFrameRate(_pacing);
    if (_options.headless && _options.frames) {
        // Exact steps, independent of how fast this machine is.
        return 1.0f / static_cast<float>(steppedRate);
    }
    const double now = NowSeconds();
    const double delta = _lastFrameSeconds > 0.0 ? now - _lastFrameSeconds : 1.0 / steppedRate;
    _lastFrameSeconds = now;
    return static_cast<float>(delta);
}

void Runtime::WaitForNextFrame() {
    if (_options.headless && _options.frames) return;
    int rate = _pacing.sleepToFrameRate;
    if (rate <= 0 && _pacing.vsync) {
        if (_window && _window->VSync()) return;
        // Vertical sync was wished but is not there (no window, or the driver refused it).
        rate = kFallbackFrameRate;
    }
    if (rate <= 0) return; // unpaced: the next frame starts at once
    ++_framesPaced;
    const double period = 1.0 / rate;
    const double now = NowSeconds();
    if (_nextFrameSeconds <= 0.0 || now - _nextFrameSeconds > period) {
        // First frame, or we fell behind by more than a frame: start counting again from now.
        _nextFrameSeconds = now + period;
    } else {
        _nextFrameSeconds += period;
    }
    const double wait = _nextFrameSeconds - NowSeconds();
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void Runtime::RecordFrameStart() {
    if (!_options.stats) return;
    const double now = NowSeconds();
    if (_lastFrameStartSeconds > 0.0) _frameTimesMs.push_back((now - _lastFrameStartSeconds) * 1000.0);
    _lastFrameStartSeconds = now;
}

void Runtime::Quit() {
    if (_inBackground && _framesInBackground > 0) {
        // Frames ran in the background since the last pause, so what they changed is not saved yet.
        _scene->SetApplicationPaused(true);
    }
    SetInBackground(true);
    OnQuit.Raise();
}

int Runtime::Run() {
    int exitCode = 0;
    while (!ShouldStop()) {
        PumpEvents();
        if (ShouldStop()) break;
        ApplySettings();
        if (_inBackground && !Application::Current().RunInBackground()) {
            // Paused: wait for the window to come back without spending frames. The wait is no
            // frame's time, so the next frame starts a new count.
            _lastFrameStartSeconds = 0.0;
            if (_window) {
                SDL_WaitEventTimeout(nullptr, 100);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            continue;
        }
        const bool startedInBackground = _inBackground;
        RecordFrameStart();
        _scene->Step(NextDeltaSeconds());
        _audio->Update(_scene->time().unscaledDeltaTime);
        ++_framesRun;
        if (startedInBackground) ++_framesInBackground;
        const bool lastFrame = _options.frames && _framesRun >= *_options.frames;
        if (lastFrame && _options.screenshot) {
            if (ScreenCapture::CaptureToPng(*_backend, *_options.screenshot)) {
                Log::Info("Runtime", "Saved the last frame to {0}", _options.screenshot->string());
            } else {
                exitCode = 1;
            }
        }
        if (_window) _window->Swap();
        // Nothing follows the last frame, so there is nothing to wait for.
        if (!ShouldStop()) WaitForNextFrame();
    }
    Quit();
    return exitCode;
}

} // namespace engine
