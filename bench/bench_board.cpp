// A headless board of 14 bottles playing a scripted game of 1,000 pours, several in flight at once:
// the cost of one frame of it, beside the frame of the same board standing idle (built the same way,
// nothing tapped), stepped for as many frames in the same run, each played game followed by its idle
// twin. board_over_idle is the headline: what pouring adds over keeping the board on screen. The
// frames_per_s counter says how many simulated frames of play a second of CPU buys.

#include "board/BottleView.h"
#include "board/LevelView.h"
#include "core/BottleConfig.h"
#include "core/ColorObject.h"
#include "core/LevelConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "presentation/BoundPoints.h"
#include "ui/RectTouchHelper.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <fmt/format.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBottles = 14;
constexpr int kColors = 12; // 12 full bottles of four quarter layers, and 2 empty ones
constexpr int kMoves = 1000;
constexpr int kFramesBetweenTries = 20; // a third of a second: a quick player

struct Tap {
    std::int64_t frame;
    int source;
    int target;
};

// One board with its bottles in two rows, as the game lays 14 bottles out.
class Board {
public:
    Board() {
        config.fullWeight = 100;
        config.fullPercent = 0.8f;
        config.heightPickup = 0.5f;
        config.heightDrop = 1.5f;
        config.moveSpeed = 12.0f;
        config.rotateSpeed = 90.0f;
        config.transferSpeed = 2.0f;
        config.startAngle = 30.0f;
        for (int c = 0; c < kColors; ++c)
            colors.push_back(std::make_unique<decant::ColorObject>(fmt::format("C{0}", c)));
        scene.CreateGameObject("Camera").AddComponent<engine::Camera>();
        engine::GameObject& object = scene.CreateGameObject("Board");
        board = &object.AddComponent<decant::LevelView>();
        board->levelConfig = &levelConfig;
        board->init.AddListener([this, &object] { MakeBottles(object); });
        board->Init();
        scene.Step(kFrame);
        scene.Step(kFrame);
    }

    // A legal pour now, picked with the generator, or false when there is none.
    bool TryMove(std::minstd_rand& random, int& source, int& target) {
        const auto& views = board->BottleViews();
        const int first = static_cast<int>(random() % kBottles);
        for (int i = 0; i < kBottles; ++i) {
            source = (first + i) % kBottles;
            const decant::IBottleView& s = *views[source];
            if (s.IsEmpty() || s.Dropping() || s.Receiving() || s.Completed()) continue;
            const int offset = static_cast<int>(random() % kBottles);
            for (int j = 0; j < kBottles; ++j) {
                target = (offset + j) % kBottles;
                const decant::IBottleView& t = *views[target];
                if (target != source && !t.Dropping() && !t.Completed() && board->CheckTransferValid(s, t))
                    return true;
            }
        }
        return false;
    }

    int PoursRunning() const {
        int running = 0;
        for (const decant::BottleView* bottle : bottles)
            running += bottle->Dropping() ? 1 : 0;
        return running;
    }

    void Play(int source, int target) {
        bottles[source]->TriggerOnTap();
        bottles[target]->TriggerOnTap();
    }

    decant::BottleConfig config;
    decant::LevelConfig levelConfig{"LevelConfig", false};
    std::vector<std::unique_ptr<decant::ColorObject>> colors;
    engine::Scene scene;
    decant::LevelView* board = nullptr;
    std::vector<decant::BottleView*> bottles;

private:
    void MakeBottles(engine::GameObject& parent) {
        for (int i = 0; i < kBottles; ++i) {
            engine::GameObject& object =
                scene.CreateGameObject(fmt::format("Bottle{0}", i), &parent.transform());
            object.transform().SetPosition(
                {static_cast<float>(i % 7) * 1.4f - 4.2f, i < 7 ? 2.5f : -2.5f, 0.0f});
            auto& bottle = object.AddComponent<decant::BottleView>(config);
            bottle.spriteRenderer = &object.AddComponent<engine::SpriteRenderer>();
            // A 1 x 3 glass: its outline and the rim's corners as pour points, so every pour tilts and
            // redraws its liquid as in the game.
            bottle.boundPoints = &object.AddComponent<decant::BoundPoints>(
                std::vector<engine::Vec2>{{-0.5f, -1.5f}, {0.5f, -1.5f}, {0.5f, 1.5f}, {-0.5f, 1.5f}});
            for (const float x : {-0.5f, 0.5f}) {
                engine::Transform& drop = scene.CreateGameObject("Drop", &object.transform()).transform();
                drop.SetLocalPosition({x, 1.5f, 0.0f});
                bottle.dropTransforms.push_back(&drop);
            }
            engine::GameObject& lid = scene.CreateGameObject("Lid", &object.transform());
            lid.AddComponent<engine::SpriteRenderer>();
            bottle.lidView = &lid;
            bottle.touchCollider = &object.AddComponent<decant::RectTouchHelper>();
            bottle.touchCollider->size = {1.0f, 3.0f};
            bottle.ConnectTouchArea();
            std::vector<decant::ColorData> layers;
            if (i < kColors) {
                // Quarter layers dealt round the colours so every bottle starts mixed.
                for (int slot = 0; slot < 4; ++slot)
                    layers.emplace_back(colors[static_cast<std::size_t>((i + slot * 5) % kColors)].get(), 25);
            }
            bottle.SetDefaultColors(std::move(layers));
            bottles.push_back(&bottle);
        }
    }
};

// The taps of one game, found once by playing it: a legal pour every few frames while one exists,
// every other one starting while the board is still and the ones between joining a running pour.
const std::vector<Tap>& Script() {
    static const std::vector<Tap> script = [] {
        engine::Log::SetEnabled(false);
        decant::BottleView::ResetPickupState();
        Board game;
        std::minstd_rand random(12345);
        std::vector<Tap> taps;
        for (std::int64_t frame = 0; static_cast<int>(taps.size()) < kMoves; ++frame) {
            int source = 0, target = 0;
            // Every other move waits for the board to be still; the ones between join a running pour.
            const int mayRun = taps.size() % 2 == 0 ? 0 : 1;
            if (frame % kFramesBetweenTries == 0 && game.PoursRunning() <= mayRun &&
                game.TryMove(random, source, target)) {
                taps.push_back({frame, source, target});
                game.Play(source, target);
            }
            game.scene.Step(kFrame);
            if (frame > 1000000) break; // a stuck game; the benchmark reports it
        }
        return taps;
    }();
    return script;
}

// Nanoseconds spent in `frames` steps of the scene.
double StepNs(engine::Scene& scene, std::int64_t frames) {
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t frame = 0; frame < frames; ++frame)
        scene.Step(kFrame);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

// Nanoseconds spent playing the scripted game through `frames` steps on a fresh board.
double PlayNs(Board& game, const std::vector<Tap>& script, std::int64_t frames) {
    const auto start = std::chrono::steady_clock::now();
    std::size_t next = 0;
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        for (; next < script.size() && script[next].frame == frame; ++next)
            game.Play(script[next].source, script[next].target);
        game.scene.Step(kFrame);
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

// The whole scripted game once per iteration, then (untimed by the harness) the same board idle for
// as many frames, so the two alternate and drift in the machine's speed reaches both alike.
void BM_BoardFrame(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    const std::vector<Tap>& script = Script();
    if (static_cast<int>(script.size()) < kMoves) {
        state.SkipWithError("the scripted game got stuck");
        return;
    }
    const std::int64_t frames = script.back().frame + 240; // the last pours play out
    std::int64_t pours = 0;
    double boardNs = 0.0;
    double idleNs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        decant::BottleView::ResetPickupState();
        auto game = std::make_unique<Board>();
        state.ResumeTiming();
        boardNs += PlayNs(*game, script, frames);
        state.PauseTiming();
        pours += static_cast<std::int64_t>(game->board->DataHistory().Count());
        game.reset();
        decant::BottleView::ResetPickupState();
        auto idle = std::make_unique<Board>();
        idleNs += StepNs(idle->scene, frames);
        idle.reset();
        state.ResumeTiming();
    }
    const double played = static_cast<double>(frames * state.iterations());
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["snapshots"] = static_cast<double>(pours) / static_cast<double>(state.iterations());
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["board_frame_ns"] = boardNs / played;
    state.counters["idle_board_frame_ns"] = idleNs / played;
    state.counters["board_over_idle"] = boardNs / idleNs;
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
