/*
 * Runs a scene without a window by acting as its frame hooks: one hook takes in the queued input,
 * the other renders into the null backend. The Add helpers build canvases and elements under the
 * scene, and the pointer and key helpers queue events and then step one frame. Events must be
 * queued before the step that is to see them, and results are read after it.
 */
#include "UiTestScene.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace decant::test {

UiTestScene::UiTestScene(engine::ScreenSize screen) : backend(screen) {
    scene.SetFrameHooks(this);
    // The world behind the interface: one camera, so the renderer draws as in the game.
    scene.CreateGameObject("Camera").AddComponent<engine::Camera>();
}

UiTestScene::~UiTestScene() {
    // The scene holds a plain pointer to this object. Members are destroyed after this body, so
    // clearing it keeps the scene from calling a hook on an object already half gone.
    scene.SetFrameHooks(nullptr);
}

engine::Canvas& UiTestScene::AddCanvas(const std::string& name, int sortingOrder) {
    engine::GameObject& object = scene.CreateGameObject(name);
    object.AddComponent<engine::RectTransform>();
    auto& canvas = object.AddComponent<engine::Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    // Sized by hand from the backend, so the canvas knows its area before the first frame.
    canvas.SetScreenSize(backend.GameAreaSize());
    return canvas;
}

engine::RectTransform& UiTestScene::AddElement(const std::string& name, engine::Transform& parent,
                                               engine::Vec2 position, engine::Vec2 size) {
    engine::GameObject& object = scene.CreateGameObject(name, &parent);
    auto& element = object.AddComponent<engine::RectTransform>();
    element.SetAnchoredPosition(position);
    element.SetSizeDelta(size);
    return element;
}

engine::UiImage& UiTestScene::AddImage(const std::string& name, engine::Transform& parent,
                                       engine::Vec2 position, engine::Vec2 size) {
    engine::RectTransform& element = AddElement(name, parent, position, size);
    return element.gameObject().AddComponent<engine::UiImage>();
}

// A fixed sixtieth of a second per frame keeps timing the same on every machine.
void UiTestScene::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        scene.Step(1.0f / 60.0f);
}

// The move comes first so that the pointer is already at the point when it goes down. It stays
// down over later steps until Release, so Press, Move, Release makes a drag.
void UiTestScene::Press(engine::Vec2 screen) {
    input.Enqueue(engine::InputEvent::PointerMove(screen));
    input.Enqueue(engine::InputEvent::PointerDown(screen));
    Step();
}

void UiTestScene::Release(engine::Vec2 screen) {
    input.Enqueue(engine::InputEvent::PointerMove(screen));
    input.Enqueue(engine::InputEvent::PointerUp(screen));
    Step();
}

void UiTestScene::Move(engine::Vec2 screen) {
    input.Enqueue(engine::InputEvent::PointerMove(screen));
    Step();
}

// All three events are queued before a single step, so the press and the release fall in the same
// frame.
void UiTestScene::Click(engine::Vec2 screen) {
    input.Enqueue(engine::InputEvent::PointerMove(screen));
    input.Enqueue(engine::InputEvent::PointerDown(screen));
    input.Enqueue(engine::InputEvent::PointerUp(screen));
    Step();
}

void UiTestScene::Key(engine::Key key) {
    input.Enqueue(engine::InputEvent::KeyDown(key));
    input.Enqueue(engine::InputEvent::KeyUp(key));
    Step();
}

void UiTestScene::SampleInput(engine::Scene& /*scene*/) {
    input.BeginFrame();
}

void UiTestScene::Render(engine::Scene& scene_) {
    renderer.Render(scene_);
}

} // namespace decant::test
