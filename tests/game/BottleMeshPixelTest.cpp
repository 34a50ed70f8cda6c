// The game's cheaper ways of drawing look as the plain ways did: the game on a hidden GL window,
// one frame each way, compared pixel by pixel.
// - Each bottle picture as its tight mesh against the pictures' whole rectangles. The meshes hold
//   every texel the pictures show, so what may differ is rounding where the same texel is reached
//   through other triangles.
// - The background through the untinted texture shader against the tinted sprite shader, whose
//   tint is white: the same pixels exactly.

#include "board/BottleView.h"
#include "data/MemoryDataStorage.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/gles/GlesRenderBackend.h"
#include "engine/render/gles/Window.h"
#include "game/Game.h"
#include "levels/AutoGenerateBottle.h"
#include "levels/GenerateBottleFromFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

const std::filesystem::path kAssets = std::filesystem::path(DECANT_SOURCE_DIR) / "assets";

// Kept to the end of the process: Mesa leaks its allocations when the last context goes away.
engine::Window* HiddenWindow(std::string& error) {
    static engine::Window* window = [&]() -> engine::Window* {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowSettings settings;
        settings.title = "BottleMeshPixelTest";
        settings.size = {1080, 1920}; // the design size: small on screen, sprites draw their quads
        settings.hidden = true;
        settings.vsync = false;
        auto made = engine::Window::Create(settings);
        if (!made) {
            error = made.Error().message;
            return nullptr;
        }
        return std::move(made).Value().release();
    }();
    return window;
}

struct Difference {
    int maxChannel = 0;
    double shareDiffering = 0.0;
};

Difference Compare(const engine::Image& a, const engine::Image& b) {
    Difference difference;
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const engine::Color32 p = a.GetPixel(x, y);
            const engine::Color32 q = b.GetPixel(x, y);
            const int most = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            difference.maxChannel = std::max(difference.maxChannel, most);
            differing += most > 0 ? 1 : 0;
        }
    }
    difference.shareDiffering =
        static_cast<double>(differing) / (static_cast<double>(a.Width()) * a.Height());
    return difference;
}

// The first level of the shipped game, built and drawn once, on the shared hidden window.
class GameFrames : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        engine::Window* window = HiddenWindow(error);
        if (window == nullptr) GTEST_SKIP() << "no OpenGL ES context: " << error;
        engine::Log::SetEnabled(false);
        decant::GenerateBottleFromFile::ResetMemorySavedDictForTests();
        decant::AutoGenerateBottle::ResetMemorySavedDictForTests();
        backend = std::make_unique<engine::GlesRenderBackend>(*window, shaders);
        renderer = std::make_unique<engine::SceneRenderer>(*backend);
        scene = std::make_unique<engine::Scene>();
        scene->SetFrameHooks(renderer.get());
        game = decant::Game::Build(*scene, registry, nullptr, kAssets, storage, decant::Pictures::Make,
                                   std::nullopt, &shaders);
        ASSERT_NE(game, nullptr);
        for (int i = 0; i < 3; ++i)
            scene->Step(1.0f / 60.0f); // the first level is built and its pictures uploaded
    }
    void TearDown() override {
        if (scene) scene->SetFrameHooks(nullptr);
        scene.reset();
        renderer.reset();
        backend.reset();
        decant::BottleView::ResetPickupState();
        engine::Log::SetEnabled(true);
    }
    std::optional<engine::Image> Frame() {
        scene->Step(0.0f);
        return backend->ReadPixels();
    }

    engine::ShaderLibrary shaders{kAssets};
    std::unique_ptr<engine::GlesRenderBackend> backend;
    std::unique_ptr<engine::SceneRenderer> renderer;
    decant::test::MemoryDataStorage storage;
    engine::AssetRegistry registry;
    std::unique_ptr<engine::Scene> scene;
    decant::Game* game = nullptr;
};

TEST_F(GameFrames, TheBoardDrawnWithTightMeshesLooksAsWithWholeRectangles) {
    // Lids too, though no bottle is finished yet.
    scene->ForEachComponent<decant::BottleView>([](decant::BottleView& bottle) {
        if (bottle.lidView) bottle.lidView->SetActive(true);
    });
    std::size_t bottles = 0;
    scene->ForEachComponent<decant::BottleView>([&](decant::BottleView&) { ++bottles; });
    EXPECT_GT(bottles, 0u);
    std::set<engine::Sprite*> fitted;
    scene->ForEachComponent<engine::SpriteRenderer>([&](engine::SpriteRenderer& r) {
        if (r.GetSprite() && r.GetSprite()->Polygon()) fitted.insert(r.GetSprite().get());
    });
    // Body, glass and lid.
    EXPECT_EQ(fitted.size(), 3u);

    const std::optional<engine::Image> meshes = Frame();
    const int polygonsDrawn = backend->Stats().spritePolygons;
    for (engine::Sprite* sprite : fitted)
        sprite->ClearPolygon();
    const std::optional<engine::Image> quads = Frame();
    EXPECT_GE(polygonsDrawn, 2 * static_cast<int>(bottles)); // a body and a border each, at least
    EXPECT_EQ(backend->Stats().spritePolygons, 0);
    ASSERT_TRUE(meshes && quads);
    const Difference difference = Compare(*meshes, *quads);
    EXPECT_LE(difference.maxChannel, 2);
    EXPECT_LE(difference.shareDiffering, 0.002);
    RecordProperty("max_channel_difference", difference.maxChannel);
    RecordProperty("share_differing_ppm", static_cast<int>(difference.shareDiffering * 1e6));
}

TEST_F(GameFrames, TheBackgroundDrawnUntintedLooksAsThroughTheTintedSpriteShader) {
    engine::GameObject* background = scene->FindRoot("Background");
    ASSERT_NE(background, nullptr);
    auto* picture = background->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(picture && picture->SharedMaterial());
    EXPECT_EQ(picture->SharedMaterial()->GetShader(), shaders.Get("texture"));

    const std::optional<engine::Image> untinted = Frame();
    std::shared_ptr<engine::Material> tinted = shaders.CreateMaterial("sprite", "Background");
    ASSERT_NE(tinted, nullptr);
    tinted->SetBlend(engine::BlendMode::Opaque);
    picture->SetSharedMaterial(tinted);
    const std::optional<engine::Image> through = Frame();
    ASSERT_TRUE(untinted && through);
    const Difference difference = Compare(*untinted, *through);
    EXPECT_EQ(difference.maxChannel, 0);
}

} // namespace
