// The frame that deals a 14-bottle level, beside the frame that checked the same deal in place. In
// place, one frame dealt, proved the deal solvable with the solver (the game's budget of 200,000
// states) and made the bottles. Now the dealing frame deals and hands the check to the background
// work, and the frame that drains the answer makes the bottles. Each iteration deals one of eight
// seeded levels both ways, in turn, from the same shuffle; longest_over_in_place is the headline:
// the longer of the two frames now over the one frame in place, as a median over the iterations with
// its range. The worker's search is not in any frame and is not timed.

#include "board/BottleView.h"
#include "core/BottleConfig.h"
#include "core/ColorObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/AutoGenerateBottle.h"
#include "levels/BottlesGenerator.h"
#include "levels/SolverPuzzle.h"
#include "levels/solver/Solver.h"
#include "ui/ListUtilities.h"
#include "ui/RectTouchHelper.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <fmt/format.h>
#include <memory>
#include <stop_token>
#include <utility>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBottles = 14;
constexpr int kColors = kBottles - 2;
constexpr int kSeeds = 8;
constexpr std::size_t kProofStates = 200'000; // the game's budget for proving a deal

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// A scene with the palette, the bottle tuning and template, where each level is dealt below a fresh
// level object that goes again afterwards.
class Dealing {
public:
    Dealing() {
        config.fullWeight = 100;
        for (int c = 0; c < kColors; ++c)
            colors.push_back(std::make_unique<decant::ColorObject>(fmt::format("C{0}", c)));
        for (const auto& color : colors)
            palette.push_back(color.get());
    }

    // Makes the level object with its dealer and layout; nothing is dealt yet.
    decant::AutoGenerateBottle& NewLevel() {
        level = &scene.CreateGameObject("Level");
        auto& layout =
            scene.CreateGameObject("Bottles", &level->transform()).AddComponent<decant::BottlesGenerator>();
        layout.bottleViewTemplate = &bottlePrefab;
        layout.space = {1.5f, 3.0f};
        auto& dealer = level->AddComponent<decant::AutoGenerateBottle>();
        dealer.bottlesGenerator = &layout;
        dealer.bottleConfig = &config;
        dealer.colorObjects = palette;
        dealer.bottleCountManual = {kBottles};
        dealer.bottleCountLoop = {kBottles};
        dealer.acceptLevel = [](const decant::BottlesData& data, std::stop_token stop) {
            decant::solver::Options options;
            options.maxStates = kProofStates;
            options.measureDeadEnds = false;
            options.stop = std::move(stop);
            return decant::solver::Solve(decant::solver::FromBottlesData(data, 100), options).verdict !=
                   decant::solver::Verdict::Unsolvable;
        };
        return dealer;
    }
    void DropLevel() {
        scene.Destroy(*level);
        scene.Step(kFrame);
        decant::AutoGenerateBottle::ResetMemorySavedDictForTests();
    }

    decant::BottleConfig config;
    std::vector<std::unique_ptr<decant::ColorObject>> colors;
    std::vector<const decant::ColorObject*> palette;
    engine::PrefabOf<decant::BottleView> bottlePrefab{
        "Bottle", [this](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& object = s.CreateGameObject("Bottle", parent);
            auto& bottle = object.AddComponent<decant::BottleView>(config);
            bottle.spriteRenderer = &object.AddComponent<engine::SpriteRenderer>();
            engine::GameObject& border = s.CreateGameObject("Border", &object.transform());
            bottle.borderView = &border.AddComponent<engine::SpriteRenderer>();
            bottle.lidView = &s.CreateGameObject("Lid", &object.transform());
            bottle.touchCollider = &object.AddComponent<decant::RectTouchHelper>();
            bottle.touchCollider->size = {1.0f, 3.0f};
            return object;
        }};
    engine::Scene scene;
    engine::GameObject* level = nullptr;
};

void BM_DealtLevelFrame(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    Dealing dealing;
    std::vector<double> inPlace, dealingFrame, answerFrame, ratio;
    std::uint64_t seed = 0;
    for (auto _ : state) {
        seed = seed % kSeeds + 1;

        decant::ListUtilities::ResetForTests(seed);
        decant::AutoGenerateBottle& checkedHere = dealing.NewLevel();
        const Clock::time_point start = Clock::now();
        checkedHere.Init();
        const double here = Seconds(start, Clock::now());
        dealing.DropLevel();

        decant::ListUtilities::ResetForTests(seed);
        decant::AutoGenerateBottle& sentOff = dealing.NewLevel();
        bool ready = false;
        const Clock::time_point dealStart = Clock::now();
        sentOff.Prepare([&] {
            ready = true;
            sentOff.Init();
        });
        const double deal = Seconds(dealStart, Clock::now());
        // Each answer comes in a frame of its own; a refused deal is dealt again in it.
        double longestAnswer = 0.0;
        while (!ready) {
            dealing.scene.Work().WaitIdle();
            const Clock::time_point drainStart = Clock::now();
            dealing.scene.Work().RunCompletions();
            longestAnswer = std::max(longestAnswer, Seconds(drainStart, Clock::now()));
        }
        dealing.DropLevel();

        const double longest = std::max(deal, longestAnswer);
        inPlace.push_back(here);
        dealingFrame.push_back(deal);
        answerFrame.push_back(longestAnswer);
        ratio.push_back(longest / here);
        state.SetIterationTime(longest);
    }
    const auto ms = [](const std::vector<double>& values) { return Median(values) * 1e3; };
    state.counters["in_place_ms"] = ms(inPlace);
    state.counters["dealing_frame_ms"] = ms(dealingFrame);
    state.counters["answer_frame_ms"] = ms(answerFrame);
    state.counters["longest_over_in_place"] = Median(ratio);
    state.counters["ratio_min"] = *std::ranges::min_element(ratio);
    state.counters["ratio_max"] = *std::ranges::max_element(ratio);
}
BENCHMARK(BM_DealtLevelFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4 * kSeeds);

} // namespace

BENCHMARK_MAIN();
