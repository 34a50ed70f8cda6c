/*
 * Sets up and tears down the drawing fixture around each test. SetUp takes the process-wide
 * window, builds a backend, a scene renderer and a one-texel white texture, and leaves the scene
 * and its camera to ResetScene. A test then adds objects, calls Frame to step the scene and read
 * the pixels back, and checks them through PixelAt and ColorNear. The window outlives the tests;
 * the rest is released in TearDown, the backend last.
 */
#include "GlSceneTest.h"

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "support/gl/GlTestWindow.h"

#include <cmath>

namespace decant::test {
namespace {

const GlTestWindow& Shared() {
    return SharedGlTestWindow("engine_render_tests", kTestWindowSize);
}

} // namespace

engine::Window* SharedGlWindow() {
    return Shared().window;
}
const std::string& GlWindowError() {
    return Shared().error;
}

void GlSceneTest::SetUp() {
    window = SharedGlWindow();
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, where
    // resetting empty pointers does nothing.
    if (!window) GTEST_FAIL() << GlWindowError();
    // The window is shared, so an earlier test may have left it at another size.
    window->SetSize(kTestWindowSize);
    backend = std::make_unique<engine::GlesRenderBackend>(*window, shaders);
    sceneRenderer = std::make_unique<engine::SceneRenderer>(*backend);
    white = std::make_shared<engine::Texture2D>(1, 1, "white");
    white->SetPixel(0, 0, {255, 255, 255, 255});
    white->Apply();
    ResetScene();
}

void GlSceneTest::ResetScene() {
    scene.reset(); // before the next one: scenes restore the routine clock they replaced
    scene = std::make_unique<engine::Scene>();
    scene->SetFrameHooks(sceneRenderer.get());

    auto& cameraObject = scene->CreateGameObject("Camera");
    const auto design = engine::kDesignScreenSize;
    // Centred on the design screen, with half its height as orthographic size, the camera has
    // world (0, 0) at the bottom-left corner. It stands at z -10 to have objects at z 0 in front
    // of it.
    cameraObject.transform().SetPosition({design.width * 0.5f, design.height * 0.5f, -10.0f});
    camera = &cameraObject.AddComponent<engine::Camera>();
    camera->SetOrthographicSize(design.height * 0.5f);
    camera->SetBackgroundColor({0, 0, 1, 1});
}

void GlSceneTest::TearDown() {
    scene.reset();
    sceneRenderer.reset();
    white.reset();
    backend.reset();
}

engine::Image GlSceneTest::Frame() {
    scene->Step(1.0f / 60.0f);
    auto image = backend->ReadPixels();
    EXPECT_TRUE(image.has_value());
    return image ? std::move(*image) : engine::Image();
}

engine::Color32 GlSceneTest::PixelAt(const engine::Image& image, engine::Vec2 screen) {
    const auto design = engine::kDesignScreenSize;
    // Design x 300 on a 270 wide image gives 300 * 270 / 1080 = 75. A bare cast would turn -0.5
    // into 0, a pixel inside the image; floor makes it -1, which the range check rejects.
    const int x = static_cast<int>(std::floor(screen.x * image.Width() / design.width));
    const int y = static_cast<int>(std::floor(screen.y * image.Height() / design.height));
    if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return {0, 0, 0, 0};
    return image.GetPixel(x, y);
}

engine::SpriteRenderer& GlSceneTest::AddSquare(const std::string& name, engine::Color color,
                                               engine::Vec2 centre, float size, int sortingOrder) {
    auto& object = scene->CreateGameObject(name);
    object.transform().SetPosition({centre.x, centre.y, 0.0f});
    object.transform().SetLocalScale({size, size, 1.0f});
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    // One texel at 1 pixel per unit is a sprite one unit wide, so the object's scale is the size
    // in design pixels.
    renderer.SetSprite(engine::Sprite::Create(white, 1.0f));
    renderer.SetColor(color);
    renderer.SetSortingOrder(sortingOrder);
    return renderer;
}

::testing::AssertionResult ColorNear(engine::Color32 actual, engine::Color32 expected, int tolerance) {
    const auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
        near(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
           << int(actual.a) << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ", " << int(expected.a) << ")";
}

} // namespace decant::test
