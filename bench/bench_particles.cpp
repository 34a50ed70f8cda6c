// Frame cost of particle systems in the recording null backend: one scene step simulates every live
// particle and rebuilds the one mesh that draws them. Heap allocations per frame are counted beside
// the time; the 0-particle row is the scene's own share.

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/null/NullRenderBackend.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> gAllocations{0};

} // namespace

// Counting every allocation of the program shows whether a frame allocates at all. Sanitizer builds
// keep their own allocator (and report no count).
#if !defined(__SANITIZE_ADDRESS__)
// The replacements pair malloc with free themselves; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
constexpr bool kCountsAllocations = true;
#else
constexpr bool kCountsAllocations = false;
#endif

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct ParticleScene {
    engine::NullRenderBackend backend;
    engine::SceneRenderer renderer{backend};
    engine::Scene scene;
    engine::ParticleSystem* ps = nullptr;

    ParticleScene() {
        scene.SetFrameHooks(&renderer);
        auto& cameraObject = scene.CreateGameObject("Camera");
        cameraObject.transform().SetPosition({0, 0, -10});
        cameraObject.AddComponent<engine::Camera>();
        ps = &scene.CreateGameObject("fx").AddComponent<engine::ParticleSystem>();
        ps->SetRandomSeed(1);
        auto& s = ps->settings;
        s.maxParticles = 2000;
        s.simulationSpace = engine::ParticleSimulationSpace::World;
        s.shape.kind = engine::ParticleShapeKind::Circle;
        s.shape.radius = 0.5f;
        s.startSpeed = {2.0f, 6.0f};
        s.startSize = {0.1f, 0.3f};
        s.startRotation = {0.0f, 360.0f};
        s.angularVelocity = {-180.0f, 180.0f};
        s.startColor = {engine::Color{1, 0.8f, 0.2f, 1}, engine::Color{1, 0.3f, 0.6f, 1}};
        s.gravity = {0, -9, 0};
        s.colorOverLifetime.SetKeys({{0, {1, 1, 1, 1}}, {1, {1, 0.5f, 0.5f, 1}}},
                                    {{0, 1}, {0.7f, 1}, {1, 0}});
        s.sizeOverLifetime.SetKeys({{0, 1}, {1, 0.3f}});
    }
};

void Run(benchmark::State& state, ParticleScene& fx) {
    for (int i = 0; i < 120; ++i)
        fx.scene.Step(kDt); // warm: capacity reserved, steady count reached
    const long before = gAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        fx.scene.Step(kDt);
        ++frames;
    }
    state.counters["particles"] = fx.ps->ParticleCount();
    if (kCountsAllocations) {
        state.counters["allocs/frame"] =
            static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames);
    }
}

// N long-lived particles moving under gravity, turning, fading: the steady cost of a live effect.
void BM_ParticlesLive(benchmark::State& state) {
    ParticleScene fx;
    fx.ps->settings.startLifetime = 1e9f;
    fx.ps->Emit(static_cast<int>(state.range(0)));
    Run(state, fx);
}
BENCHMARK(BM_ParticlesLive)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// About 1,000 live particles with a sixtieth of them born and retired every frame.
void BM_ParticlesChurn(benchmark::State& state) {
    ParticleScene fx;
    fx.ps->settings.startLifetime = 1.0f;
    fx.ps->settings.rateOverTime = 1000.0f;
    fx.ps->settings.looping = true;
    fx.ps->Play();
    Run(state, fx);
}
BENCHMARK(BM_ParticlesChurn)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
