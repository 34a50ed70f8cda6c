// The frame of the real game scene in OpenGL ES on a hidden offscreen window: the shipped assets, the
// first shipped level with 14 bottles, and two pours kept running, at the design size 1080x1920 and
// at half of it, 540x960. Each iteration is one game frame (the scene's step, which draws it, the
// swap, and a wait for the device), followed in the same run by its two floors, untimed by the
// harness but timed each on its own:
// - clear_frame: the engine's clear-only frame, a scene with one camera drawn by the same backend;
// - raw_clear: a colour clear of the whole window and a swap, in plain GL.
// The three alternate frame by frame, so drift in the machine's speed reaches all of them alike. The
// counters are the medians of each (ms) and their ratios: game_over_raw is the headline. Real time
// throughout: the driver rasterises on threads of its own, which the process's CPU clock misses.

#include "board/BottleView.h"
#include "board/LevelView.h"
#include "data/AbstractDataStorage.h"
#include "data/DataDict.h"
#include "data/SavedDataIntObject.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/gles/GlesRenderBackend.h"
#include "engine/render/gles/Window.h"
#include "engine/text/TextEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasOverlay.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/GameInterface.h"
#include "levels/LevelBuilder.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBottles = 14;
constexpr int kPoursRunning = 2;
constexpr int kUndosWhenStuck = 4;
constexpr int kWarmFrames = 60; // pictures uploaded, shaders built, the first pours under way
const std::filesystem::path kAssets = std::filesystem::path(DECANT_SOURCE_DIR) / "assets";

// A save kept in memory: the benchmark must not touch the player's save file.
class MemoryStorage : public decant::AbstractDataStorage<decant::DataDict> {
public:
    std::unique_ptr<decant::DataDict> GetDataFromFile(const std::filesystem::path& /*filePath*/) override {
        return std::make_unique<decant::DataDict>();
    }
    bool WriteAllDataToFile(const std::filesystem::path& /*filePath*/,
                            const decant::DataDict& /*data*/) override {
        return true;
    }
};

// The index (0 is the first) of the first shipped level with kBottles bottles, in the game's order
// of the folder's files, or nothing when no file has that many.
std::optional<int> FirstLevelWithBottles(int bottles) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kAssets / "levels", error)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(files[i]);
        const nlohmann::json level = nlohmann::json::parse(in, nullptr, false);
        if (level.is_discarded() || !level.contains("slots") || !level["slots"].is_array()) continue;
        if (static_cast<int>(level["slots"].size()) == bottles * 4) return static_cast<int>(i);
    }
    return std::nullopt;
}

// One window for each size in turn: contexts are slow to make, and the driver dislikes many.
struct GlTarget {
    std::unique_ptr<engine::Window> window;
    engine::ScreenSize size{0, 0};
    std::string error;
};

GlTarget& Target(engine::ScreenSize size) {
    static GlTarget target;
    if (target.window && target.size == size) return target;
    target.window.reset();
    target.size = size;
    engine::WindowSettings settings;
    settings.title = "bench_game_frame";
    settings.size = size;
    settings.hidden = true;
    settings.vsync = false;
    auto window = engine::Window::Create(settings);
    if (window) {
        target.window = std::move(window).Value();
        target.error.clear();
    } else {
        target.error = window.Error().message;
    }
    return target;
}

// The game as the program composes it, drawn by `backend`, beside an empty scene on the same
// backend for the clear-only frame.
struct GameScene {
    explicit GameScene(engine::IRenderBackend& backend) : renderer(backend), emptyRenderer(backend) {
        scene.SetFrameHooks(&renderer);
        empty.SetFrameHooks(&emptyRenderer);
        empty.CreateGameObject("Camera").AddComponent<engine::Camera>();
    }
    ~GameScene() {
        scene.SetFrameHooks(nullptr);
        empty.SetFrameHooks(nullptr);
        decant::BottleView::ResetPickupState();
    }
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    std::vector<decant::BottleView*> Bottles() const {
        if (game == nullptr || game->Board() == nullptr) return {};
        return game->Board()->gameObject().GetComponentsInChildren<decant::BottleView>();
    }

    int PoursRunning() const {
        int running = 0;
        for (const decant::BottleView* bottle : Bottles())
            running += bottle->Dropping() ? 1 : 0;
        return running;
    }

    // Taps a legal pour picked with the generator; false when there is none.
    bool TryPour() {
        const std::vector<decant::BottleView*> bottles = Bottles();
        if (bottles.empty()) return false;
        const int count = static_cast<int>(bottles.size());
        const int first = static_cast<int>(random() % static_cast<unsigned>(count));
        for (int i = 0; i < count; ++i) {
            decant::BottleView& source = *bottles[static_cast<std::size_t>((first + i) % count)];
            if (source.IsEmpty() || source.Dropping() || source.Receiving() || source.Completed()) continue;
            const int offset = static_cast<int>(random() % static_cast<unsigned>(count));
            for (int j = 0; j < count; ++j) {
                decant::BottleView& target = *bottles[static_cast<std::size_t>((offset + j) % count)];
                if (&target == &source || target.Dropping() || target.Completed()) continue;
                if (!game->Board()->CheckTransferValid(source, target)) continue;
                source.TriggerOnTap();
                target.TriggerOnTap();
                return true;
            }
        }
        return false;
    }

    // Random play can fill every spare bottle and leave no legal pour: a still board with none goes
    // back a few pours, so the frames stay mid-pour.
    void KeepPouring() {
        if (game->Board() == nullptr) return; // built in the first frame
        const int running = PoursRunning();
        if (running >= kPoursRunning || TryPour() || running > 0) return;
        for (int i = 0; i < kUndosWhenStuck; ++i)
            game->Board()->Undo();
        ++undos;
    }

    engine::SceneRenderer renderer;
    engine::SceneRenderer emptyRenderer;
    MemoryStorage storage;
    engine::AssetRegistry registry;
    engine::Scene scene;
    engine::Scene empty;
    decant::Game* game = nullptr;
    std::minstd_rand random{12345};
    int undos = 0; // times the board was stuck
};

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// One frame of `scene`, shown and waited for; its milliseconds.
double SceneFrameMs(engine::Scene& scene, engine::Window& window) {
    const auto start = Clock::now();
    scene.Step(kFrame);
    window.Swap();
    glFinish();
    return MsSince(start);
}

// A plain colour clear of the whole drawable and a swap, waited for; its milliseconds.
double RawClearMs(engine::Window& window, int frame) {
    const auto start = Clock::now();
    const engine::ScreenSize drawable = window.DrawableSize();
    glDisable(GL_SCISSOR_TEST); // the backend scissors to the game area; this clear is the whole window
    glViewport(0, 0, drawable.width, drawable.height);
    glClearColor(0.1f, 0.1f, static_cast<float>(frame % 2) * 0.1f + 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    window.Swap();
    glFinish();
    return MsSince(start);
}

// The shared window at the row's size (its first two arguments) and the first shipped level of 14
// bottles, or nothing with the row skipped and why.
struct BenchSetup {
    engine::Window* window = nullptr;
    int level = 0;
};

std::optional<BenchSetup> Setup(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    const engine::ScreenSize size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    GlTarget& target = Target(size);
    if (!target.window) {
        state.SkipWithError(("no OpenGL ES context: " + target.error).c_str());
        return std::nullopt;
    }
    const std::optional<int> level = FirstLevelWithBottles(kBottles);
    if (!level) {
        state.SkipWithError("no shipped level has 14 bottles");
        return std::nullopt;
    }
    return BenchSetup{target.window.get(), *level};
}

// The game on `level`, fresh as in a new process (the levels this process kept point at the colours
// of an earlier call's registry, gone since), or nothing with the row skipped.
std::unique_ptr<GameScene> StartGame(benchmark::State& state, engine::GlesRenderBackend& backend, int level) {
    decant::LevelBuilder::ResetMemorySavedDictForTests();
    decant::BottleView::ResetPickupState();
    auto run = std::make_unique<GameScene>(backend);
    run->game = decant::Game::Build(run->scene, run->registry, nullptr, kAssets, run->storage);
    if (run->game == nullptr) {
        state.SkipWithError("the game cannot start from the shipped assets");
        return nullptr;
    }
    run->game->GetParts().levelIndex->SetValue(level);
    return run;
}

void BM_GameFrame(benchmark::State& state) {
    const std::optional<BenchSetup> setup = Setup(state);
    if (!setup) return;
    engine::Window& window = *setup->window;
    engine::ShaderLibrary shaders(kAssets);
    engine::GlesRenderBackend backend(window, shaders);
    auto run = StartGame(state, backend, setup->level);
    if (!run) return;
    for (int frame = 0; frame < kWarmFrames; ++frame) {
        run->KeepPouring();
        SceneFrameMs(run->scene, window);
        SceneFrameMs(run->empty, window);
        RawClearMs(window, frame);
    }
    if (static_cast<int>(run->Bottles().size()) != kBottles) {
        state.SkipWithError("the level on screen does not have 14 bottles");
        return;
    }

    std::vector<double> gameMs, clearMs, rawMs;
    double poursRunning = 0.0;
    double drawCalls = 0.0;
    double spritePolygons = 0.0;
    int frame = 0;
    for (auto _ : state) {
        run->KeepPouring();
        poursRunning += run->PoursRunning();
        gameMs.push_back(SceneFrameMs(run->scene, window));
        drawCalls = backend.Stats().drawCalls;
        spritePolygons = backend.Stats().spritePolygons;
        state.PauseTiming();
        clearMs.push_back(SceneFrameMs(run->empty, window));
        rawMs.push_back(RawClearMs(window, ++frame));
        state.ResumeTiming();
    }
    const double game = Median(gameMs), clear = Median(clearMs), raw = Median(rawMs);
    state.counters["bottles"] = static_cast<double>(run->Bottles().size());
    state.counters["pours_running"] = poursRunning / static_cast<double>(state.iterations());
    state.counters["drawCalls"] = drawCalls;
    state.counters["spritePolygons"] = spritePolygons; // sprites drawn as their tight mesh
    state.counters["stuck"] = run->undos;
    state.counters["game_ms"] = game;
    state.counters["clear_frame_ms"] = clear;
    state.counters["raw_clear_ms"] = raw;
    state.counters["game_over_raw"] = game / raw;
    state.counters["game_over_clear"] = game / clear;
    state.counters["clear_over_raw"] = clear / raw;
    run.reset(); // the scene goes before the backend that drew it
}
// The same board with the game's interface over it: the HUD alone, or with the settings or the
// language list open (over 40 texts), drawn by the canvas overlay. Frames with the interface and without it
// (the overlay taken off the renderer, so the interface is not drawn at all) alternate, so both see the
// same pours and the same machine. The canvas stays as it is, so its meshes are kept between the frames
// that draw it, as in play: rebuilds_per_frame says how often they were rebuilt (0 expected).
void BM_GameFrameWithInterface(benchmark::State& state) {
    const std::optional<BenchSetup> setup = Setup(state);
    if (!setup) return;
    engine::Window& window = *setup->window;
    engine::ShaderLibrary shaders(kAssets);
    engine::GlesRenderBackend backend(window, shaders);
    auto run = StartGame(state, backend, setup->level);
    if (!run) return;
    auto overlay = std::make_unique<engine::CanvasOverlay>(run->renderer);
    decant::GameInterface& ui = run->game->Interface();
    if (state.range(2) == 1) ui.OpenSettings();
    if (state.range(2) == 2) ui.OpenLanguages();
    const auto frame = [&](bool withInterface) {
        if (withInterface) {
            run->renderer.AddOverlay(*overlay);
        } else {
            run->renderer.RemoveOverlay(*overlay);
        }
        run->KeepPouring();
        return SceneFrameMs(run->scene, window);
    };
    for (int i = 0; i < kWarmFrames; ++i) {
        frame(true);
        frame(false);
    }
    engine::TextEngine* text = engine::TextEngine::Shared();
    const std::uint64_t rasterisedBefore = text != nullptr ? text->Rasterisations() : 0;
    int texts = 0;
    for (engine::Text* t : ui.gameObject().GetComponentsInChildren<engine::Text>())
        texts += t->IsActiveAndEnabled() ? 1 : 0;

    const std::int64_t rebuildsBefore = overlay->Rebuilds();
    std::vector<double> withMs, withoutMs;
    double drawCalls = 0.0;
    for (auto _ : state) {
        withMs.push_back(frame(true));
        drawCalls = backend.Stats().drawCalls;
        state.PauseTiming();
        withoutMs.push_back(frame(false));
        state.ResumeTiming();
    }
    const double with = Median(withMs), without = Median(withoutMs);
    state.counters["texts"] = texts;
    state.counters["rebuilds_per_frame"] =
        static_cast<double>(overlay->Rebuilds() - rebuildsBefore) / static_cast<double>(state.iterations());
    state.counters["drawCalls"] = drawCalls;
    state.counters["steady_rasterisations"] =
        static_cast<double>((text != nullptr ? text->Rasterisations() : 0) - rasterisedBefore);
    state.counters["board_ms"] = without;
    state.counters["with_interface_ms"] = with;
    state.counters["interface_over_board"] = with / without;
    overlay.reset();
    run.reset();
}

// popup: 0 the HUD alone, 1 the settings open, 2 the language list open.
BENCHMARK(BM_GameFrameWithInterface)
    ->Args({1080, 1920, 0})
    ->Args({1080, 1920, 1})
    ->Args({1080, 1920, 2})
    ->ArgNames({"w", "h", "popup"})
    ->UseRealTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_GameFrame)
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->ArgNames({"w", "h"})
    ->UseRealTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Offscreen unless the caller chose a driver: the numbers should not depend on a desktop.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
