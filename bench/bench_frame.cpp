// Frame cost of N sprites (one scene step, which renders it), in the recording null backend and in
// OpenGL ES on a hidden offscreen window, each beside a clear-only frame (N = 0). The GL rows count
// wall time: the driver rasterises on threads of its own, which the process's CPU clock misses.

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gles/GlesRenderBackend.h"
#include "engine/render/gles/Window.h"
#include "engine/render/null/NullRenderBackend.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class Values { Shared, OwnBlockEach };

// A portrait scene of n 64-pixel sprites spread over the screen in a few orders, like a board.
void Populate(engine::Scene& scene, int count, Values values) {
    auto& cameraObject = scene.CreateGameObject("Camera");
    cameraObject.transform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<engine::Camera>().SetBackgroundColor({0.1f, 0.1f, 0.2f, 1});

    auto texture = std::make_shared<engine::Texture2D>(64, 64, "tile");
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            texture->SetPixel(x, y,
                              {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 200, 255});
        }
    }
    texture->Apply();
    const auto sprite = engine::Sprite::Create(texture);
    for (int i = 0; i < count; ++i) {
        auto& object = scene.CreateGameObject("sprite " + std::to_string(i));
        object.transform().SetPosition(
            {static_cast<float>(i % 20) * 0.25f - 2.5f, static_cast<float>(i / 20) * 0.4f - 4.5f, 0});
        auto& renderer = object.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(sprite);
        renderer.SetSortingOrder(i % 4);
        if (values == Values::OwnBlockEach) {
            engine::PropertyBlock block;
            block.SetFloat("_FillPercent", static_cast<float>(i) / static_cast<float>(count));
            renderer.SetPropertyBlock(block);
        }
    }
}

void BM_NullFrame(benchmark::State& state) {
    engine::NullRenderBackend backend;
    engine::SceneRenderer renderer(backend);
    engine::Scene scene;
    scene.SetFrameHooks(&renderer);
    Populate(scene, static_cast<int>(state.range(0)), Values::Shared);
    for (auto _ : state)
        scene.Step(1.0f / 60.0f);
    state.counters["commands"] = backend.Stats().commands;
}
BENCHMARK(BM_NullFrame)->Arg(0)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

struct GlTarget {
    std::unique_ptr<engine::Window> window;
    std::string error;
};

// One window for the whole run: contexts are slow to make, and the driver dislikes many.
GlTarget& Target() {
    static GlTarget* target = [] {
        auto* made = new GlTarget;
        engine::WindowSettings settings;
        settings.title = "bench_frame";
        settings.hidden = true;
        settings.vsync = false;
        auto window = engine::Window::Create(settings);
        if (window) {
            made->window = std::move(window).Value();
        } else {
            made->error = window.Error().message;
        }
        return made;
    }();
    return *target;
}

void RunGlFrames(benchmark::State& state, Values values) {
    GlTarget& target = Target();
    if (!target.window) {
        state.SkipWithError(("no OpenGL ES context: " + target.error).c_str());
        return;
    }
    engine::ShaderLibrary shaders(DECANT_SOURCE_DIR "/assets");
    engine::GlesRenderBackend backend(*target.window, shaders);
    engine::SceneRenderer renderer(backend);
    {
        engine::Scene scene;
        scene.SetFrameHooks(&renderer);
        Populate(scene, static_cast<int>(state.range(0)), values);
        scene.Step(1.0f / 60.0f); // uploads and shader builds happen once, outside the timing
        glFinish();
        for (auto _ : state) {
            scene.Step(1.0f / 60.0f);
            // The device works behind the CPU; waiting for it makes each frame's full cost count.
            glFinish();
        }
        state.counters["drawCalls"] = backend.Stats().drawCalls;
    }
}

void BM_GlesFrame(benchmark::State& state) {
    RunGlFrames(state, Values::Shared);
}
BENCHMARK(BM_GlesFrame)->Arg(0)->Arg(50)->Arg(500)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Every sprite with its own property values, as each bottle has: nothing batches.
void BM_GlesFrameNoBatching(benchmark::State& state) {
    RunGlFrames(state, Values::OwnBlockEach);
}
BENCHMARK(BM_GlesFrameNoBatching)->Arg(50)->Arg(500)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A picture over the whole view behind 50 sprites, as the game's background: blended over the
// camera's clear (0), or opaque (1), when it is drawn without blending and takes the clear's place.
void BM_GlesFrameBackdrop(benchmark::State& state) {
    GlTarget& target = Target();
    if (!target.window) {
        state.SkipWithError(("no OpenGL ES context: " + target.error).c_str());
        return;
    }
    engine::ShaderLibrary shaders(DECANT_SOURCE_DIR "/assets");
    auto material = shaders.CreateMaterial("sprite", "Backdrop");
    if (!material) {
        state.SkipWithError("the sprite shader is missing");
        return;
    }
    material->SetBlend(state.range(0) == 1 ? engine::BlendMode::Opaque : engine::BlendMode::Alpha);
    engine::GlesRenderBackend backend(*target.window, shaders);
    engine::SceneRenderer renderer(backend);
    {
        engine::Scene scene;
        scene.SetFrameHooks(&renderer);
        Populate(scene, 50, Values::Shared);
        auto picture = std::make_shared<engine::Texture2D>(2, 2, "backdrop");
        picture->SetPixels32(std::vector<engine::Color32>(4, {20, 25, 50, 255}));
        picture->Apply();
        auto& backdrop = scene.CreateGameObject("backdrop").AddComponent<engine::SpriteRenderer>();
        // 2 texels at 0.1 per unit: 20 units square, more than the view's 10 units of height.
        backdrop.SetSprite(engine::Sprite::Create(picture, 0.1f));
        backdrop.SetSharedMaterial(material);
        backdrop.SetSortingOrder(-1000);
        scene.Step(1.0f / 60.0f);
        glFinish();
        for (auto _ : state) {
            scene.Step(1.0f / 60.0f);
            glFinish();
        }
        state.counters["clears"] = backend.Stats().clears;
    }
}
BENCHMARK(BM_GlesFrameBackdrop)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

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
