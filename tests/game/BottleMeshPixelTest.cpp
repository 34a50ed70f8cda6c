// The game's cheaper ways of drawing look as the plain ways did: the game on a hidden GL window,
// one frame each way, compared pixel by pixel.
// - Each bottle picture as its tight mesh against the pictures' whole rectangles. The meshes hold
//   every texel the pictures show, so what may differ is rounding where the same texel is reached
//   through other triangles.
// - The glass and the lids through the untinted texture shader against the tinted sprite shader, whose
//   tint is white: the same pixels exactly.
// - The background as its coarse mesh coloured at the corners against the picture of the same colours
//   at every pixel, stretched over the view as a textured quad: they may differ by what straight lines
//   between the corners miss of the curves (mostly the faint glints).

#include "board/BottleView.h"
#include "data/MemoryDataStorage.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gles/GlesRenderBackend.h"
#include "engine/render/gles/Window.h"
#include "game/BottleArt.h"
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

// How far, in steps of a channel, the background's mesh may stray from its picture.
constexpr int kBackgroundTolerance = 4;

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
    // The bottles over the plain clear: the background's vertex-coloured mesh can come out a step apart
    // from one frame to the next on a software rasteriser (it picks among its paths tile by tile),
    // which would bury the differences looked for here.
    engine::GameObject* background = scene->FindRoot("Background");
    ASSERT_NE(background, nullptr);
    background->SetActive(false);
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

TEST_F(GameFrames, TheGlassAndLidsDrawnUntintedLookAsThroughTheTintedSpriteShader) {
    engine::GameObject* background = scene->FindRoot("Background");
    ASSERT_NE(background, nullptr);
    background->SetActive(false); // its mesh may wobble a step between frames, as above
    std::vector<engine::SpriteRenderer*> glass;
    scene->ForEachComponent<decant::BottleView>([&](decant::BottleView& bottle) {
        if (bottle.lidView) bottle.lidView->SetActive(true);
        glass.push_back(bottle.borderView);
        if (bottle.lidView) glass.push_back(bottle.lidView->GetComponent<engine::SpriteRenderer>());
    });
    ASSERT_FALSE(glass.empty());
    for (const engine::SpriteRenderer* picture : glass) {
        ASSERT_TRUE(picture && picture->SharedMaterial());
        EXPECT_EQ(picture->SharedMaterial()->GetShader(), shaders.Get("texture"));
        EXPECT_EQ(picture->SharedMaterial()->Blend(), engine::BlendMode::Alpha);
    }
    const std::optional<engine::Image> untinted = Frame();
    for (engine::SpriteRenderer* picture : glass)
        picture->SetSharedMaterial(nullptr); // the backend's sprite material, tinted white
    const std::optional<engine::Image> tinted = Frame();
    ASSERT_TRUE(untinted && tinted);
    EXPECT_EQ(Compare(*untinted, *tinted).maxChannel, 0);
}

TEST_F(GameFrames, TheBackgroundMeshLooksAsThePictureOfItsColours) {
    engine::GameObject* background = scene->FindRoot("Background");
    ASSERT_NE(background, nullptr);
    auto* mesh = background->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(mesh && mesh->GetMesh() && mesh->SharedMaterial());
    EXPECT_EQ(mesh->SharedMaterial()->GetShader(), shaders.Get("vertexcolor"));
    EXPECT_LE(mesh->GetMesh()->Triangles().size() / 3, 300u) << "each triangle has a setup cost";
    const std::optional<engine::Image> meshed = Frame();

    // The picture at a quarter of the design size, as the game drew it before: sized to the design
    // screen, so the fit's stretch of the background's object fits it to the view the same way.
    const decant::GameConfig::Layout& layout = game->GetParts().config.layout;
    constexpr int kDownscale = 4;
    const engine::Image picture =
        decant::BottleArt::Background(static_cast<int>(layout.designWidth) / kDownscale,
                                      static_cast<int>(layout.designHeight) / kDownscale);
    auto& quad = background->AddComponent<engine::SpriteRenderer>();
    quad.SetSprite(engine::Sprite::Create(engine::Texture2D::FromImage(picture, "Background"),
                                          layout.pixelsPerUnit / kDownscale));
    quad.SetSortingOrder(mesh->SortingOrder());
    std::shared_ptr<engine::Material> textured = shaders.CreateMaterial("texture", "Background");
    ASSERT_NE(textured, nullptr);
    textured->SetBlend(engine::BlendMode::Opaque);
    quad.SetSharedMaterial(textured);
    mesh->SetEnabled(false);
    const std::optional<engine::Image> pictured = Frame();
    ASSERT_TRUE(meshed && pictured);
    // Measured at the design size: 4 steps in a channel at most, where a glint's rim bends between two
    // corners; about two pixels in three differ by a step or so, the picture's own half step of noise.
    const Difference difference = Compare(*meshed, *pictured);
    EXPECT_LE(difference.maxChannel, kBackgroundTolerance);
    RecordProperty("max_channel_difference", difference.maxChannel);
    RecordProperty("share_differing_ppm", static_cast<int>(difference.shareDiffering * 1e6));
}

} // namespace
