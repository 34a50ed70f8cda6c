#pragma once
// A headless scene for interface tests: input applied at the start of each frame, and the canvases
// drawn by a CanvasOverlay into the null backend, so steps go through layout, raycasts and drawing as
// the game's frames do. Helpers make a canvas and elements and press the pointer.

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/null/NullRenderBackend.h"
#include "engine/ui/CanvasOverlay.h"

#include <string>

namespace engine {
class Canvas;
class UiImage;
class RectTransform;
} // namespace engine

namespace decant::test {

class UiTestScene : private engine::FrameHooks {
public:
    explicit UiTestScene(engine::ScreenSize screen = {1080, 1920});
    ~UiTestScene() override;

    // A canvas on a root object, with a RectTransform of its own.
    engine::Canvas& AddCanvas(const std::string& name, int sortingOrder = 0);
    // An element with a RectTransform at a fixed size, its pivot and anchors at the centre unless set.
    engine::RectTransform& AddElement(const std::string& name, engine::Transform& parent,
                                      engine::Vec2 position, engine::Vec2 size);
    // The same with an Image on it.
    engine::UiImage& AddImage(const std::string& name, engine::Transform& parent, engine::Vec2 position,
                              engine::Vec2 size);

    void Step(int frames = 1);
    void Press(engine::Vec2 screen);
    void Release(engine::Vec2 screen);
    void Move(engine::Vec2 screen);
    // Pressed and released in one frame.
    void Click(engine::Vec2 screen);
    void Key(engine::Key key);

    engine::Scene scene;
    engine::Input input;
    engine::NullRenderBackend backend;
    engine::SceneRenderer renderer{backend};
    engine::CanvasOverlay overlay{renderer};

private:
    void SampleInput(engine::Scene& scene) override;
    void Render(engine::Scene& scene) override;
};

} // namespace decant::test
