// Draws a 9-slice panel through the GL backend offscreen and reads the pixels back: the corners keep
// their texel size while the panel stretches, and the panel's tint and alpha blend over the world; an
// opaque plain centre hides the world below it without changing a pixel.

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/image/Image.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderOverlay.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gles/GlesRenderBackend.h"
#include "engine/render/gles/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasOverlay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

constexpr engine::ScreenSize kWindowSize{270, 480};

// One hidden window for the program, kept to the end: Mesa leaks its driver's allocations whenever the
// last context goes, which the leak checker would report.
engine::Window* SharedWindow(std::string& error) {
    // The statics hold one attempt for the whole program. A separate flag is needed because a null
    // window could mean either not tried yet or failed; after a failure, each later test gets the
    // stored reason without another attempt.
    static engine::Window* window = nullptr;
    static std::string reason;
    static bool tried = false;
    if (!tried) {
        tried = true;
        engine::WindowSettings settings;
        settings.title = "engine_ui_tests";
        settings.size = kWindowSize;
        settings.hidden = true;
        settings.vsync = false;
        auto made = engine::Window::Create(settings);
        if (made) {
            // Gives up ownership on purpose, so no destructor closes the window at exit.
            window = std::move(made).Value().release();
        } else {
            // The variable may be unset, and a string can't be built from a null pointer, hence
            // the fallback word.
            const char* driver = std::getenv("SDL_VIDEODRIVER");
            reason = "No OpenGL ES 3.0 context (SDL_VIDEODRIVER=" + std::string(driver ? driver : "unset") +
                     "): " + made.Error().message;
        }
    }
    error = reason;
    return window;
}

// 24 x 24 texels, a border of 8: red corners, green edges, a blue centre.
std::shared_ptr<engine::Sprite> PanelSprite() {
    auto texture = std::make_shared<engine::Texture2D>(24, 24, "panel");
    // Point filtering keeps neighbouring texels from mixing, so a probe near a border still reads
    // a pure colour.
    texture->SetFilter(engine::FilterMode::Point);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // Columns 0 to 7 and 16 to 23 are border, and 8 to 15 the middle. A texel in both a
            // border column and a border row is a corner, in just one of them an edge, and
            // otherwise the centre.
            const bool edgeX = x < 8 || x >= 16;
            const bool edgeY = y < 8 || y >= 16;
            const engine::Color32 c = edgeX && edgeY   ? engine::Color32{255, 0, 0, 255}
                                      : edgeX || edgeY ? engine::Color32{0, 255, 0, 255}
                                                       : engine::Color32{0, 0, 255, 255};
            texture->SetPixel(x, y, c);
        }
    }
    texture->Apply();
    return engine::Sprite::Create(texture);
}

class SlicedPanelGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window = SharedWindow(error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests needn't check the
        // window again. TearDown still runs, and resetting the empty pointers there does nothing.
        if (window == nullptr) GTEST_FAIL() << error;
        window->SetSize(kWindowSize);
        // Each of these is built on the one before: the renderer on the backend, the overlay on
        // the renderer. The scene calls the renderer through its frame hooks.
        backend = std::make_unique<engine::GlesRenderBackend>(*window, shaders);
        renderer = std::make_unique<engine::SceneRenderer>(*backend);
        overlay = std::make_unique<engine::CanvasOverlay>(*renderer);
        scene = std::make_unique<engine::Scene>();
        scene->SetFrameHooks(renderer.get());
        scene->CreateGameObject("Camera").AddComponent<engine::Camera>().SetBackgroundColor(
            engine::Color::Black());

        engine::GameObject& root = scene->CreateGameObject("Canvas");
        root.AddComponent<engine::RectTransform>();
        auto& canvas = root.AddComponent<engine::Canvas>();
        // One canvas unit a pixel, so the probes below read as pixels of the game area.
        const engine::ScreenSize area = backend->GameAreaSize();
        canvas.SetReferenceResolution({static_cast<float>(area.width), static_cast<float>(area.height)});
        engine::GameObject& object = scene->CreateGameObject("Panel", &root.transform());
        // Centred on the canvas by its default anchors, which the origin computed below relies on.
        object.AddComponent<engine::RectTransform>().SetSizeDelta({200, 120});
        panel = &object.AddComponent<engine::UiImage>();
        panel->SetSprite(PanelSprite());
        panel->SetBorder({8, 8, 8, 8});
        // The centre of the area less half the panel's 200 x 120. For an area of 270 x 480 this is
        // (35, 180).
        origin = {area.width * 0.5f - 100.0f, area.height * 0.5f - 60.0f};
    }

    void TearDown() override {
        // Users go before what they use: the scene holds a plain pointer to the renderer, and the
        // overlay and the renderer hold on to the object made before them.
        scene.reset();
        overlay.reset();
        renderer.reset();
        backend.reset();
    }

    // Stepping the scene also draws it, through the frame hooks, so the pixels show the panel as
    // it was set just before the call. A failed read is recorded without a fatal assertion, which
    // can't be used in a function that returns a value, and a tiny image takes the frame's place.
    engine::Image Frame() {
        scene->Step(1.0f / 60.0f);
        auto pixels = backend->ReadPixels();
        if (!pixels) {
            ADD_FAILURE() << "no pixels read back";
            return engine::Image(1, 1);
        }
        return std::move(*pixels);
    }

    // The pixel at an offset from the panel's bottom-left corner.
    engine::Color32 At(const engine::Image& image, float dx, float dy) const {
        return image.GetPixel(static_cast<int>(origin.x + dx), static_cast<int>(origin.y + dy));
    }

    engine::Window* window = nullptr;
    // Declared before the backend, which is built with it and so must be destroyed first.
    engine::ShaderLibrary shaders{DECANT_SOURCE_DIR "/assets"};
    std::unique_ptr<engine::GlesRenderBackend> backend;
    std::unique_ptr<engine::SceneRenderer> renderer;
    std::unique_ptr<engine::CanvasOverlay> overlay;
    std::unique_ptr<engine::Scene> scene;
    engine::UiImage* panel = nullptr;
    engine::Vec2 origin;
};

constexpr engine::Color32 kRed{255, 0, 0, 255};
constexpr engine::Color32 kGreen{0, 255, 0, 255};
constexpr engine::Color32 kBlue{0, 0, 255, 255};
constexpr engine::Color32 kBlack{0, 0, 0, 255};

// Both frames show the same panel and differ in its type alone. At (60, 30) the simple image is
// still inside its corner of 66.7 x 40 pixels, so it reads red, while the sliced corner ended at 8
// and the pixel is blue. At (12, 4) the sliced image is 4 pixels past the corner, on the green
// edge.
TEST_F(SlicedPanelGlTest, SlicedCornersKeepTheirSizeWhereASimpleImageStretchesThem) {
    struct Probe {
        const char* name;
        float dx, dy;
        engine::Color32 sliced, simple;
    };
    // A simple image stretches the 8-texel corner to 200 / 3 by 40 pixels.
    const Probe probes[] = {
        {"bottom-left corner", 4, 4, kRed, kRed},
        {"top-right corner", 196, 116, kRed, kRed},
        {"bottom edge beside the corner", 12, 4, kGreen, kRed},
        {"left edge above the corner", 4, 12, kGreen, kRed},
        {"right edge", 196, 60, kGreen, kGreen},
        {"centre", 100, 60, kBlue, kBlue},
        {"inside the simple corner only", 60, 30, kBlue, kRed},
        {"outside", -4, -4, kBlack, kBlack},
    };
    panel->SetType(engine::UiImage::Type::Sliced);
    const engine::Image sliced = Frame();
    panel->SetType(engine::UiImage::Type::Simple);
    const engine::Image simple = Frame();
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(At(sliced, p.dx, p.dy), p.sliced);
        EXPECT_EQ(At(simple, p.dx, p.dy), p.simple);
    }
}

TEST_F(SlicedPanelGlTest, TintAndAlphaBlendOverWhatIsBehind) {
    panel->SetType(engine::UiImage::Type::Sliced);
    panel->color = {1.0f, 1.0f, 1.0f, 0.5f};
    const engine::Image half = Frame();
    // Half of 255 over a black background is 127.5, so 128 with a little slack for rounding.
    // Channels the sprite lacks must stay at zero.
    const engine::Color32 centre = At(half, 100, 60);
    EXPECT_EQ(centre.r, 0);
    EXPECT_NEAR(centre.b, 128, 2);
    EXPECT_EQ(At(half, 4, 4).g, 0);
    EXPECT_NEAR(At(half, 4, 4).r, 128, 2);

    // Without a sprite: a plain rectangle of the tint.
    panel->SetSprite(nullptr);
    panel->color = {1.0f, 1.0f, 0.0f, 1.0f};
    const engine::Image plain = Frame();
    // The centre and a former corner read the same: without a sprite there are no slices to tell
    // apart.
    EXPECT_EQ(At(plain, 100, 60), (engine::Color32{255, 255, 0, 255}));
    EXPECT_EQ(At(plain, 4, 4), (engine::Color32{255, 255, 0, 255}));
}

// The canvas overlay with its cover kept from the renderer, so the world below it is drawn whole.
class UncoveredOverlay : public engine::RenderOverlay {
public:
    // The renderer keeps the address of this object, so it is registered here and removed in the
    // destructor, and copying is deleted below.
    explicit UncoveredOverlay(engine::SceneRenderer& renderer) : _renderer(renderer) {
        renderer.AddOverlay(*this);
    }
    ~UncoveredOverlay() override { _renderer.RemoveOverlay(*this); }
    UncoveredOverlay(const UncoveredOverlay&) = delete;
    UncoveredOverlay& operator=(const UncoveredOverlay&) = delete;
    // The canvas still prepares its own drawing, but the area it reports as covered is dropped.
    // The empty rectangle tells the renderer that nothing is hidden.
    engine::PixelRect PrepareOverlay(engine::Scene& scene, engine::IRenderBackend& backend) override {
        _canvas.PrepareOverlay(scene, backend);
        return {};
    }
    void DrawOverlay(engine::Scene& scene, engine::IRenderBackend& backend) override {
        _canvas.DrawOverlay(scene, backend);
    }

private:
    engine::SceneRenderer& _renderer;
    // Built without the renderer, unlike the fixture's overlay, so it draws only through the calls
    // passed on above.
    engine::CanvasOverlay _canvas;
};

// Draws the same scene twice, first with the opaque centre reported as cover, then with the world
// drawn whole beneath it, and expects identical images. The probes in between make sure the panel
// itself looks as it should, since two equally wrong frames would match as well.
TEST_F(SlicedPanelGlTest, AnOpaquePlainCentreHidesTheWorldWithoutChangingAPixel) {
    // A world of stripes over the whole view, and a turned sprite that crosses the panel's edge.
    auto stripes = std::make_shared<engine::Texture2D>(8, 8, "stripes");
    stripes->SetFilter(engine::FilterMode::Point);
    // Red grows with x and blue with y, up to 7 * 30 = 210, so no two texels share a colour. A
    // world drawn slightly out of place around the centre would therefore show up in the
    // comparison.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            stripes->SetPixel(
                x, y, {static_cast<std::uint8_t>(x * 30), 90, static_cast<std::uint8_t>(y * 30), 255});
    }
    stripes->Apply();
    scene->FindRoot("Camera")->transform().SetPosition({0, 0, -10});
    engine::GameObject& world = scene->CreateGameObject("World");
    world.AddComponent<engine::SpriteRenderer>().SetSprite(engine::Sprite::Create(stripes, 0.5f));
    engine::GameObject& crossing = scene->CreateGameObject("Crossing");
    // A slanted edge that runs across the panel's border is a hard case for a world drawn in
    // pieces: each piece must cover exactly the same pixels as the whole.
    crossing.transform().SetLocalEulerAngles({0, 0, 30});
    crossing.transform().SetLocalPosition({1.2f, 0.3f, 0});
    auto& crossingRenderer = crossing.AddComponent<engine::SpriteRenderer>();
    crossingRenderer.SetSprite(engine::Sprite::Create(stripes, 4.0f));
    // Puts it above the stripes, which lie at the same depth.
    crossingRenderer.SetSortingOrder(1);

    auto plain = std::make_shared<engine::Material>(shaders.Get("color"), "Plain");
    // An opaque blend, together with the tint's alpha of 1, is what lets the centre stand as cover
    // for the world.
    plain->SetBlend(engine::BlendMode::Opaque);
    panel->SetType(engine::UiImage::Type::Sliced);
    panel->color = {0.9f, 0.8f, 0.7f, 1.0f};
    // The edge strips are drawn from the sprite for their outer 3 texels, plain inside them.
    panel->SetPlainCentre(plain, {3, 3, 3, 3});

    const engine::Image hidden = Frame();
    // Read before the next frame, whose own count is compared with it below.
    const int hiddenCalls = backend->Stats().drawCalls;
    // The first overlay has to go before the second is added, or the canvas would be drawn twice.
    // The second is a local, so it is removed from the renderer at the end of the test, before
    // TearDown destroys the renderer.
    overlay.reset();
    const UncoveredOverlay whole(*renderer);
    const engine::Image drawn = Frame();
    // Proof that the cover was used. Without it, equal images could also mean that the world had
    // been drawn whole both times.
    EXPECT_GT(hiddenCalls, backend->Stats().drawCalls) << "the world drawn in bands around the centre";
    const engine::Color32 centre = At(drawn, 100, 60);
    // The tint in bytes: 0.9 * 255 = 229.5, 0.8 * 255 = 204 and 0.7 * 255 = 178.5, with one step
    // of slack for rounding.
    EXPECT_NEAR(centre.r, 230, 1) << "the centre in the panel's colour";
    EXPECT_NEAR(centre.g, 204, 1);
    EXPECT_NEAR(centre.b, 179, 1);
    // The left edge is 8 pixels wide: the outer 3 come from the sprite and the rest, where this
    // probe lies, is plain. The next probe is 5 pixels below the top, the one after it only 2.
    EXPECT_EQ(At(drawn, 5, 60), centre) << "the left edge's plain part";
    EXPECT_EQ(At(drawn, 100, 115), centre) << "the top edge's plain part";
    EXPECT_EQ(At(drawn, 100, 118).r, 0) << "the top edge's outer part";
    EXPECT_EQ(At(drawn, 1, 60).r, 0) << "the left edge's outer part, green from the sprite";
    // The sprite's green of 255 times the tint's 0.8.
    EXPECT_NEAR(At(drawn, 1, 60).g, 204, 1);
    EXPECT_EQ(At(drawn, 1, 1).g, 0) << "a corner, red from the sprite";
    // Guards against an empty background, in front of which hiding the world would change nothing.
    EXPECT_NE(At(drawn, -30, 60), kBlack) << "the world shows beside the panel";
    // Counts instead of asserting on each pixel, so a mismatch gives one number and not thousands
    // of failures. There is no tolerance: a single differing pixel fails the test.
    int differing = 0;
    for (int y = 0; y < drawn.Height(); ++y) {
        for (int x = 0; x < drawn.Width(); ++x)
            differing += drawn.GetPixel(x, y) == hidden.GetPixel(x, y) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
