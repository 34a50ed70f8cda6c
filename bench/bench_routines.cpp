// Cost of stepping, stopping and starting routines with many of them alive at once.
// Each iteration of the stepping benchmarks is one frame.

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <vector>

// Counts heap allocations so the stepping benchmarks can show what a step allocates. GCC takes the
// malloc/free pair behind the replaced operators for a mismatch wherever they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;
std::atomic<long> gAllocations{0};
} // namespace
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Steps frames while counting heap allocations; reports them per frame.
void StepFrames(benchmark::State& state, engine::Scene& scene, int routines) {
    const long before = gAllocations.load();
    for (auto _ : state)
        scene.Step(kFrameSeconds);
    const long allocations = gAllocations.load() - before;
    state.SetItemsProcessed(state.iterations() * routines);
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

class Looper : public engine::Component {
public:
    engine::Routine EveryFrame() {
        for (;;) {
            ++steps;
            co_await engine::NextFrame{};
        }
    }
    engine::Routine Sleep(float seconds) {
        for (;;) {
            ++steps;
            co_await engine::WaitSeconds{seconds};
        }
    }
    engine::Routine Nested(int depth) {
        if (depth == 0) {
            for (;;)
                co_await engine::NextFrame{};
        }
        co_await Nested(depth - 1);
    }

    long steps = 0;
};

// 100 components share `routines` routines, each started by `start(looper)`; few holders keep
// Update out of the figures.
template <typename Start>
std::vector<Looper*> StartRoutines(engine::Scene& scene, int routines, Start start) {
    std::vector<Looper*> loopers;
    for (int i = 0; i < 100; ++i)
        loopers.push_back(&scene.CreateGameObject("looper").AddComponent<Looper>());
    for (int i = 0; i < routines; ++i) {
        Looper& l = *loopers[static_cast<std::size_t>(i) % loopers.size()];
        l.StartRoutine(start(l));
    }
    return loopers;
}

void BM_StepNextFrame(benchmark::State& state) {
    const int routines = static_cast<int>(state.range(0));
    engine::Scene scene;
    StartRoutines(scene, routines, [](Looper& l) { return l.EveryFrame(); });
    StepFrames(state, scene, routines);
}
BENCHMARK(BM_StepNextFrame)->Arg(0)->Arg(10000);

void BM_StepWaitSecondsNotDue(benchmark::State& state) {
    const int routines = static_cast<int>(state.range(0));
    engine::Scene scene;
    StartRoutines(scene, routines, [](Looper& l) { return l.Sleep(1e6f); });
    StepFrames(state, scene, routines);
}
BENCHMARK(BM_StepWaitSecondsNotDue)->Arg(10000);

// Routines nested four deep: each frame walks down to the innermost wait.
void BM_StepNestedNextFrame(benchmark::State& state) {
    const int routines = static_cast<int>(state.range(0));
    engine::Scene scene;
    StartRoutines(scene, routines, [](Looper& l) { return l.Nested(4); });
    StepFrames(state, scene, routines);
}
BENCHMARK(BM_StepNestedNextFrame)->Arg(10000);

// Deactivating and reactivating 1,000 objects that own no routines, while 10,000 others run.
// Every deactivation stops the routines of each component, so this is the cost of finding none.
void BM_ToggleObjectsWithoutRoutines(benchmark::State& state) {
    const int routines = static_cast<int>(state.range(0));
    engine::Scene scene;
    StartRoutines(scene, routines, [](Looper& l) { return l.EveryFrame(); });
    std::vector<engine::GameObject*> idle;
    for (int i = 0; i < 1000; ++i) {
        auto& go = scene.CreateGameObject("idle");
        go.AddComponent<Looper>();
        idle.push_back(&go);
    }
    for (auto _ : state) {
        for (auto* go : idle)
            go->SetActive(false);
        for (auto* go : idle)
            go->SetActive(true);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_ToggleObjectsWithoutRoutines)->Arg(10000);

// Starting one short routine and stopping it by id, with 10,000 others running.
void BM_StartThenStop(benchmark::State& state) {
    const int routines = static_cast<int>(state.range(0));
    engine::Scene scene;
    auto loopers = StartRoutines(scene, routines, [](Looper& l) { return l.EveryFrame(); });
    Looper& l = *loopers.front();
    for (auto _ : state) {
        const engine::RoutineId id = l.StartRoutine(l.EveryFrame());
        l.StopRoutine(id);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StartThenStop)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
