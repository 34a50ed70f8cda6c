/*
 * Fills a scene with a camera, four glasses and four drops, then leaves the motion to the
 * components it attaches. The glass loop also records one stop per glass, and the drop loop turns
 * those stops into a route for each drop, so the glasses must be built first. All glasses share
 * one sprite and all drops another, told apart by the renderer's colour.
 */
#include "game/DemoScene.h"

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenSize.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/DemoArt.h"
#include "game/DemoDrop.h"
#include "game/DemoTilt.h"

#include <array>

namespace decant {
namespace {

constexpr engine::Color kBackground{0.10f, 0.12f, 0.20f, 1.0f};
// One drop per colour. The index also picks the drop's first stop, so there must be no more
// colours than entries in kGlassX.
constexpr std::array<engine::Color, 4> kLiquids = {{
    {0.95f, 0.33f, 0.36f, 1.0f},
    {0.30f, 0.72f, 0.95f, 1.0f},
    {0.99f, 0.80f, 0.25f, 1.0f},
    {0.45f, 0.85f, 0.45f, 1.0f},
}};
constexpr std::array<float, 4> kGlassX = {-3.6f, -1.2f, 1.2f, 3.6f};
constexpr float kGlassY = -2.0f;

} // namespace

void DemoScene::Build(engine::Scene& scene) {
    auto& cameraObject = scene.CreateGameObject("Main Camera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetMain(true);
    // The orthographic size is half the view's height: 1920 / 100 / 2 = 9.6 units.
    camera.SetOrthographicSize(engine::kDesignScreenSize.height / kPixelsPerUnit / 2.0f);
    camera.SetBackgroundColor(kBackground);
    cameraObject.transform().SetPosition({0.0f, 0.0f, -10.0f});

    const auto glass = engine::Sprite::Create(DemoArt::Glass(180, 520, 10), kPixelsPerUnit);
    const auto disc = engine::Sprite::Create(DemoArt::Disc(96), kPixelsPerUnit);

    std::vector<engine::Vec3> stops;
    for (std::size_t i = 0; i < kGlassX.size(); ++i) {
        const engine::Vec3 at{kGlassX[i], kGlassY, 0.0f};
        stops.push_back(at + engine::Vec3{0.0f, -1.2f, 0.0f});
        auto& glassObject = scene.CreateGameObject("Glass " + std::to_string(i + 1));
        glassObject.transform().SetPosition(at);
        auto& renderer = glassObject.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(glass);
        renderer.SetColor({0.85f, 0.92f, 1.0f, 0.9f});
        // Above the drops, which use orders 0 to 3, so they show behind the glass.
        renderer.SetSortingOrder(10);
        if (i == kGlassX.size() - 1) glassObject.AddComponent<DemoTilt>(-35.0f, 0.9f);
    }

    for (std::size_t i = 0; i < kLiquids.size(); ++i) {
        // Each drop starts at another glass, so they cross each other's paths.
        std::vector<engine::Vec3> route(stops.begin() + static_cast<long>(i), stops.end());
        // Rotates the stops: for i = 1 the route is 1, 2, 3, 0.
        route.insert(route.end(), stops.begin(), stops.begin() + static_cast<long>(i));
        auto& drop = scene.CreateGameObject("Drop " + std::to_string(i + 1));
        auto& renderer = drop.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(disc);
        renderer.SetColor(kLiquids[i]);
        renderer.SetSortingOrder(static_cast<int>(i));
        // Hops last 0.7, 0.85, 1.0 and 1.15 seconds, so the drops drift out of step.
        drop.AddComponent<DemoDrop>(std::move(route), 0.7f + 0.15f * static_cast<float>(i), 0.3f);
    }
}

} // namespace decant
