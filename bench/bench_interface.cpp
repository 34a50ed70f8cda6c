// What the interface adds to a frame, in OpenGL ES on a hidden offscreen window at 540x960: a world of
// a board's worth of sprites (a background and 14 bottles of three pictures each) drawn alone, and
// the same scene drawn with its canvases over it: a HUD of seven buttons (a 9-slice plate, an icon
// and a label each) with the level and difficulty texts, and an open popup (a full-screen blocker, a
// 9-slice panel, a title, four buttons and a paragraph), 40 texts in all. Both frames come from one
// scene and one backend, drawn by a renderer with or without the canvas overlay, alternating frame by
// frame so drift in the machine's speed reaches both alike. Counters: the median of each (ms), their
// ratio (interface_over_world), the draw calls of each, and the glyphs rasterised over the steady
// frames, which must be 0. Real time: the driver rasterises on threads of its own.

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gles/GlesRenderBackend.h"
#include "engine/render/gles/Window.h"
#include "engine/text/TextEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasOverlay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both kinds of frame pass this same fixed step to the scene, so simulated time advances evenly
// however long a frame really takes to draw.
constexpr float kFrame = 1.0f / 60.0f;
constexpr engine::ScreenSize kWindow{540, 960};
constexpr int kWarmFrames = 30; // textures uploaded, shaders built, texts laid out

// Builds a flat test picture with a two-pixel opaque white rim on every side; only the inside
// takes the given colour. Pixels are written first and Apply called once at the end. Callers share
// the returned sprite among many renderers, so a repeated element reuses one texture instead of
// adding its own.
std::shared_ptr<engine::Sprite> Picture(int width, int height, engine::Color32 colour) {
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            texture->SetPixel(x, y, edge ? engine::Color32{255, 255, 255, 255} : colour);
        }
    }
    texture->Apply();
    return engine::Sprite::Create(texture);
}

// The world in design pixels: one unit a pixel of the 1080x1920 reference.
void MakeWorld(engine::Scene& scene) {
    // With the camera centred at (540, 960) and an orthographic size of 960, the view spans 0 to
    // 1920 vertically and, in the 540x960 window, 0 to 1080 horizontally.
    auto& cameraObject = scene.CreateGameObject("Camera");
    cameraObject.transform().SetPosition({540, 960, -10});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetOrthographicSize(960);
    auto& background = scene.CreateGameObject("Background").AddComponent<engine::SpriteRenderer>();
    background.SetSprite(Picture(108, 192, {30, 40, 70, 255}));
    background.transform().SetPosition({540, 960, 0});
    background.transform().SetLocalScale({1000, 1000, 1});
    const auto body = Picture(64, 160, {200, 120, 40, 255});
    const auto border = Picture(64, 160, {255, 255, 255, 60});
    const auto lid = Picture(48, 24, {180, 180, 190, 255});
    for (int i = 0; i < 14; ++i) {
        // Seven bottles a row, two rows; the integer division picks the row before the cast.
        // Bottle 9 is column 2, row 1, so it stands at (410, 1200).
        const engine::Vec3 at{150.0f + static_cast<float>(i % 7) * 130.0f,
                              700.0f + static_cast<float>(i / 7) * 500.0f, 0};
        // The three parts of a bottle share one position, so the sorting order alone puts the
        // border over the body and the lid over both.
        for (const auto& [sprite, order] : {std::pair{body, 0}, std::pair{border, 1}, std::pair{lid, 2}}) {
            auto& renderer = scene.CreateGameObject("Bottle part").AddComponent<engine::SpriteRenderer>();
            renderer.SetSprite(sprite);
            renderer.SetSortingOrder(order);
            renderer.transform().SetPosition(at);
            renderer.transform().SetLocalScale({1.5f, 1.5f, 1});
        }
    }
}

// Fills a scene with the canvases to be measured. It keeps only a reference to the scene, which
// must outlive it, and shares one plate and one icon among all elements. Build relies on the
// running text count, so every text has to be made through Label.
struct Interface {
    engine::Scene& scene;
    std::shared_ptr<engine::Sprite> plate = Picture(48, 48, {40, 60, 100, 255});
    std::shared_ptr<engine::Sprite> icon = Picture(32, 32, {240, 240, 240, 255});
    int texts = 0;

    // The base of every image and label. Both anchors are the same point of the parent, so the
    // size delta is the element's whole size and the position is an offset from that point.
    engine::RectTransform& Element(engine::Transform& parent, engine::Vec2 anchor, engine::Vec2 position,
                                   engine::Vec2 size) {
        auto& element = scene.CreateGameObject("Element", &parent).AddComponent<engine::RectTransform>();
        element.SetAnchors(anchor, anchor);
        element.SetAnchoredPosition(position);
        element.SetSizeDelta(size);
        return element;
    }
    engine::UiImage& Image(engine::Transform& parent, engine::Vec2 anchor, engine::Vec2 position,
                           engine::Vec2 size, const std::shared_ptr<engine::Sprite>& sprite, bool sliced) {
        auto& image = Element(parent, anchor, position, size).gameObject().AddComponent<engine::UiImage>();
        image.SetSprite(sprite);
        // A border of 12 on each side of the 48-pixel plate leaves a 24-pixel middle to stretch.
        // The two-pixel rim lies inside the border, so it keeps its thickness on the 140-wide
        // buttons and the 900-wide panel alike.
        if (sliced) {
            image.SetType(engine::UiImage::Type::Sliced);
            image.SetBorder({12, 12, 12, 12});
        }
        return image;
    }
    void Label(engine::Transform& parent, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
               const std::string& text, float fontSize) {
        auto& label = Element(parent, anchor, position, size).gameObject().AddComponent<engine::Text>();
        label.SetText(text);
        label.SetFontSize(fontSize);
        ++texts;
    }
    // Icon and label are children of the plate, so placing the plate places all three. The label
    // hangs from the plate's bottom edge, 30 below it. Each button adds two images and one text.
    void Button(engine::Transform& parent, engine::Vec2 anchor, engine::Vec2 position,
                const std::string& label) {
        engine::UiImage& plate_ = Image(parent, anchor, position, {140, 140}, plate, true);
        Image(plate_.transform(), {0.5f, 0.5f}, {0, 10}, {70, 70}, icon, false);
        Label(plate_.transform(), {0.5f, 0.0f}, {0, -30}, {220, 50}, label, 34);
    }

    void Build() {
        auto& hudObject = scene.CreateGameObject("HUD");
        hudObject.AddComponent<engine::RectTransform>();
        hudObject.AddComponent<engine::Canvas>();
        engine::Transform& hud = hudObject.transform();
        Label(hud, {0.5f, 1.0f}, {0, -90}, {600, 100}, "Level 128", 72);
        Label(hud, {0.5f, 1.0f}, {0, -170}, {600, 60}, "Very hard", 40);
        const char* names[] = {"Undo",       "Restart", "Shuffle", "Extra bottle",
                               "Any colour", "Skip",    "Previous"};
        // Centres run from 80 to 80 + 6 * 153 = 998, so the 140-wide plates cover 10 to 1068 and
        // stay within the 1080 design width.
        for (int i = 0; i < 7; ++i)
            Button(hud, {0.0f, 0.0f}, {80.0f + static_cast<float>(i) * 153.0f, 150}, names[i]);

        auto& popupObject = scene.CreateGameObject("Popup");
        popupObject.AddComponent<engine::RectTransform>();
        // An explicit order ranks the popup's canvas against the HUD's instead of leaving it to
        // the order of creation.
        popupObject.AddComponent<engine::Canvas>().SetSortingOrder(10);
        engine::Transform& popup = popupObject.transform();
        // Created with no sprite and zero size: Stretch is what makes it cover the canvas. Its
        // alpha of 0.6 lets what lies beneath show through, so the whole screen is blended once
        // more.
        engine::UiImage& blocker = Image(popup, {0.5f, 0.5f}, {}, {}, nullptr, false);
        blocker.GetRectTransform()->Stretch();
        blocker.color = {0, 0, 0, 0.6f};
        engine::UiImage& panel = Image(popup, {0.5f, 0.5f}, {}, {900, 1100}, plate, true);
        Label(panel.transform(), {0.5f, 1.0f}, {0, -80}, {800, 100}, "Settings", 64);
        // Offsets of -300, -100, 100 and 300 from the panel's bottom centre keep the plates within
        // its 900 width.
        for (int i = 0; i < 4; ++i)
            Button(panel.transform(), {0.5f, 0.0f}, {-300.0f + static_cast<float>(i) * 200.0f, 180},
                   "Option");
        // Short lines up to 40 texts: a language list.
        const char* languages[] = {
            "English", "Deutsch",  "Français", "Español",    "Italiano",   "Português",  "Nederlands",
            "Polski",  "Svenska",  "Dansk",    "Norsk",      "Suomi",      "Čeština",    "Magyar",
            "Română",  "Türkçe",   "Ελληνικά", "Русский",    "Українська", "Tiếng Việt", "Bahasa Indonesia",
            "Melayu",  "Filipino", "Hrvatski", "Slovenčina", "Български"};
        // Two columns, left for even rows and right for odd, moving down 45 every second label:
        // row 5 goes right at -200 - 2 * 45 = -290. Before this loop there are 14 texts (two in
        // the HUD, seven button labels, the title, four options), so the 26 names bring the count
        // to exactly 40; the check stops a longer list from passing it.
        int row = 0;
        for (const char* language : languages) {
            if (texts >= 40) break;
            Label(panel.transform(), {0.5f, 1.0f},
                  {(row % 2 == 0 ? -200.0f : 200.0f), -200.0f - static_cast<float>(row / 2) * 45.0f},
                  {380, 44}, language, 32);
            ++row;
        }
    }
};

using Clock = std::chrono::steady_clock;

// Takes a copy, so sorting leaves the caller's samples in frame order. An even count gives the
// upper of the two middle values: for 200 samples, index 100.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_InterfaceFrame(benchmark::State& state) {
    engine::WindowSettings settings;
    settings.title = "bench_interface";
    settings.size = kWindow;
    settings.hidden = true;
    // With vsync on, the swap could wait for the display and the times would show its refresh rate
    // instead of the drawing.
    settings.vsync = false;
    auto window = engine::Window::Create(settings);
    if (!window) {
        state.SkipWithError(window.Error().message.c_str());
        return;
    }
    const std::unique_ptr<engine::TextEngine> fonts =
        engine::TextEngine::FromFile(DECANT_SOURCE_DIR "/assets/fonts.json");
    // Shared by raw pointer, so it is set before any text exists and cleared only after the inner
    // scope has destroyed the scene and its renderers.
    engine::TextEngine::SetShared(fonts.get());
    {
        engine::ShaderLibrary shaders(DECANT_SOURCE_DIR "/assets");
        engine::GlesRenderBackend backend(*window.Value(), shaders);
        engine::SceneRenderer world(backend);
        engine::SceneRenderer withInterface(backend);
        // The overlay is attached to this renderer only; that is the whole difference between the
        // two.
        engine::CanvasOverlay overlay(withInterface);
        engine::Scene scene;
        MakeWorld(scene);
        Interface ui{scene};
        ui.Build();
        // Times one frame. The hooks choose which renderer the step drives. The canvases stay in
        // the scene either way, so whatever the step spends on their components outside the
        // renderer counts in both figures. glFinish waits until the GL work is done; without it
        // the clock could stop with commands still queued.
        const auto frame = [&](engine::SceneRenderer& renderer) {
            scene.SetFrameHooks(&renderer);
            const Clock::time_point start = Clock::now();
            scene.Step(kFrame);
            window.Value()->Swap();
            glFinish();
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        };
        // Warms both renderers, so neither one's first-use work lands in the timed frames.
        for (int i = 0; i < kWarmFrames; ++i) {
            frame(world);
            frame(withInterface);
        }
        const std::uint64_t rasterisedBefore = fonts->Rasterisations();
        std::vector<double> worldMs;
        std::vector<double> interfaceMs;
        int worldCalls = 0;
        int interfaceCalls = 0;
        // One iteration is a pair of frames, so the benchmark's own time is their sum and the
        // separate figures come from the counters. The draw calls are read straight after each
        // frame because both renderers share the backend; the last pair's counts are reported.
        for (auto _ : state) {
            worldMs.push_back(frame(world));
            worldCalls = backend.Stats().drawCalls;
            interfaceMs.push_back(frame(withInterface));
            interfaceCalls = backend.Stats().drawCalls;
        }
        const double worldMedian = Median(worldMs);
        const double interfaceMedian = Median(interfaceMs);
        state.counters["world_ms"] = worldMedian;
        state.counters["interface_ms"] = interfaceMedian;
        state.counters["interface_over_world"] = worldMedian > 0.0 ? interfaceMedian / worldMedian : 0.0;
        state.counters["world_draw_calls"] = worldCalls;
        state.counters["interface_draw_calls"] = interfaceCalls;
        state.counters["texts"] = ui.texts;
        state.counters["steady_rasterisations"] =
            static_cast<double>(fonts->Rasterisations() - rasterisedBefore);
        // Detaches the last renderer used, so the scene is torn down with no frame hooks.
        scene.SetFrameHooks(nullptr);
    }
    engine::TextEngine::SetShared(nullptr);
}
// A fixed count gives each median 200 samples and spares the trial runs used to choose one, each
// of which would build the window and scene again.
BENCHMARK(BM_InterfaceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

} // namespace

BENCHMARK_MAIN();
