#pragma once
// Fixture for tests that draw for real: a hidden GL window shared by the whole test program, a
// backend on it, and a scene whose camera maps one world unit to one design pixel with the origin at
// the design screen's bottom-left corner, so positions in tests read as screen pixels.

#include "engine/core/Scene.h"
#include "engine/image/Image.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/gles/GlesRenderBackend.h"
#include "engine/render/gles/Window.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace engine {
class Camera;
class Material;
class SpriteRenderer;
class Texture2D;
} // namespace engine

namespace decant::test {

// The shared window, made on first use and deliberately kept to the end of the process: Mesa leaks
// its driver's allocations whenever the last context goes away, which leak checking would report, and
// one context is far cheaper than one per test. nullptr when it cannot be made; GlWindowError() says why.
engine::Window* SharedGlWindow();
const std::string& GlWindowError();

inline constexpr engine::ScreenSize kTestWindowSize{270, 480};

class GlSceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh scene with only the camera, for tests that run several cases.
    void ResetScene();
    // Steps one frame, which renders it, and reads the game area back.
    engine::Image Frame();
    // The pixel under a design screen point.
    static engine::Color32 PixelAt(const engine::Image& image, engine::Vec2 screen);

    // A square of solid colour, `size` design pixels wide, centred at a design screen point.
    engine::SpriteRenderer& AddSquare(const std::string& name, engine::Color color, engine::Vec2 centre,
                                      float size, int sortingOrder = 0);

    engine::Window* window = nullptr;
    engine::ShaderLibrary shaders{DECANT_SOURCE_DIR "/assets"};
    std::unique_ptr<engine::GlesRenderBackend> backend;
    std::unique_ptr<engine::SceneRenderer> sceneRenderer;
    // Declared after the backend so it goes first, freeing its GPU copies while the backend lives.
    std::unique_ptr<engine::Scene> scene;
    engine::Camera* camera = nullptr;
    std::shared_ptr<engine::Texture2D> white;
};

// Channels within `tolerance` of each other.
::testing::AssertionResult ColorNear(engine::Color32 actual, engine::Color32 expected, int tolerance = 2);

} // namespace decant::test
