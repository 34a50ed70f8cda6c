// The scene renderer's draw list, seen through the recording null backend.

#include "engine/render/SceneRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderOverlay.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/null/NullRenderBackend.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Renderer;
using engine::SpriteRenderer;

// Shared setup for the draw list tests: one scene with one camera, drawn through a backend that
// records each frame instead of showing it. A test adds renderers, calls scene.Step and then reads
// the recorded frame.
class SceneRendererTest : public ::testing::Test {
protected:
    SceneRendererTest() {
        // Step reaches the renderer through these hooks, so no test asks for a draw directly;
        // without them the backend would record nothing. The hooks are held by pointer, which
        // works because all members exist before this body runs.
        scene.SetFrameHooks(&sceneRenderer);
        auto& cameraObject = scene.CreateGameObject("Camera");
        cameraObject.transform().SetPosition({0, 0, -10});
        camera = &cameraObject.AddComponent<engine::Camera>();
        // These channel values are exact in binary floating point, so the recorded clear colour
        // can be compared with ==.
        camera->SetBackgroundColor({0.25f, 0.5f, 0.75f, 1});
    }

    // Gives each object the same sprite, so results differ only by layer, order and creation. The
    // layer is the number that sorts, as OrderOf returns it, not a name. Tests keep the returned
    // reference while they add more objects, so components must stay where they are as the scene
    // grows.
    SpriteRenderer& Add(const std::string& name, int layer = 0, int order = 0) {
        auto& renderer = scene.CreateGameObject(name).AddComponent<SpriteRenderer>();
        renderer.SetSprite(sprite);
        renderer.SetSortingLayer(layer);
        renderer.SetSortingOrder(order);
        return renderer;
    }

    // Follows the recorded renderer pointers back to their objects, so call it while the drawn
    // objects are still alive.
    std::vector<std::string> DrawnNames() const {
        std::vector<std::string> names;
        for (const Renderer* r : backend.DrawnRenderers())
            names.push_back(r->gameObject().Name());
        return names;
    }

    std::shared_ptr<engine::Texture2D> texture = std::make_shared<engine::Texture2D>(4, 4, "t");
    std::shared_ptr<engine::Sprite> sprite = engine::Sprite::Create(texture);
    engine::NullRenderBackend backend;
    // Declared after the backend it draws to and before the scene that points at it. Members are
    // destroyed in reverse, so the scene goes first and neither link outlives its target.
    engine::SceneRenderer sceneRenderer{backend};
    engine::Scene scene;
    engine::Camera* camera = nullptr;
};

// The layer decides before the order: "background" has order 50 but layer -1, so it draws first.
// Equal layer and order fall back to creation, which is why "default b" precedes "default a"; the
// names are chosen so that sorting by name would fail.
TEST_F(SceneRendererTest, DrawsBySortingLayerThenOrderThenCreation) {
    engine::SortingLayers layers;
    layers.Define("Background", -1);
    layers.Define("Bottles", 2);
    Add("bottle high", layers.OrderOf("Bottles"), 9);
    Add("default b", 0, 1);
    Add("background", layers.OrderOf("Background"), 50);
    Add("default a", 0, 1);
    Add("bottle low", layers.OrderOf("Bottles"), -3);
    Add("default first", 0, 0);

    scene.Step(0.016f);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"background", "default first", "default b", "default a",
                                                      "bottle low", "bottle high"}));
}

TEST_F(SceneRendererTest, SkipsDisabledInactiveDestroyedAndEmptyRenderers) {
    Add("drawn");
    Add("disabled").SetEnabled(false);
    Add("inactive").gameObject().SetActive(false);
    auto& parent = scene.CreateGameObject("inactive parent");
    // Made without Add because it needs a parent. The child itself stays active and enabled, so
    // only the parent's state can keep it out of the list.
    auto& child =
        scene.CreateGameObject("child of inactive", &parent.transform()).AddComponent<SpriteRenderer>();
    child.SetSprite(sprite);
    parent.SetActive(false);
    Add("no sprite").SetSprite(nullptr);
    scene.CreateGameObject("no mesh").AddComponent<engine::MeshRenderer>();
    scene.Destroy(Add("destroyed").gameObject());
    Add("drawn too");

    scene.Step(0.016f);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"drawn", "drawn too"}));

    // Reactivating the parent brings the child back at its place by creation, between the two
    // drawn sprites, not at the end.
    parent.SetActive(true);
    scene.Step(0.016f);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"drawn", "child of inactive", "drawn too"}));
}

TEST_F(SceneRendererTest, RecordsWorldMatrixColourTextureAndMaterial) {
    auto material = std::make_shared<engine::Material>(nullptr, "shared");
    auto& renderer = Add("thing");
    renderer.SetColor({1, 0.5f, 0, 0.25f});
    renderer.SetSharedMaterial(material);
    renderer.SetFlipX(true);
    auto& parent = scene.CreateGameObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    // Position and scale are set after the parent and count relative to it: the origin lands at x
    // = 10 + 1 = 11, y = 0 + 2 = 2.
    renderer.transform().SetParent(&parent.transform(), false);
    renderer.transform().SetLocalPosition({1, 2, 0});
    renderer.transform().SetLocalScale({2, 3, 1});

    scene.Step(0.016f);
    // Must stop the test here on failure, since front() on an empty list is undefined.
    ASSERT_EQ(backend.LastFrame().draws.size(), 1u);
    const auto& draw = backend.LastFrame().draws.front();
    const engine::DrawCommand& command = draw.command;
    EXPECT_EQ(command.renderer, &renderer);
    EXPECT_EQ(command.material, material.get());
    EXPECT_EQ(command.texture, texture.get());
    EXPECT_EQ(command.sprite, sprite.get());
    EXPECT_TRUE(command.flipX);
    EXPECT_EQ(command.color, (engine::Color{1, 0.5f, 0, 0.25f}));
    // A renderer that was given no block reports null, not an empty block.
    EXPECT_EQ(command.properties, nullptr);
    const engine::Vec3 origin = command.world.MultiplyPoint({0, 0, 0});
    EXPECT_FLOAT_EQ(origin.x, 11);
    EXPECT_FLOAT_EQ(origin.y, 2);
    // Scale applies before the offsets: x = 1 * 2 + 1 + 10 = 13 and y = 1 * 3 + 2 = 5. The flip is
    // carried only by the flag; were it also in the matrix, x would come out as 9.
    const engine::Vec3 corner = command.world.MultiplyPoint({1, 1, 0});
    EXPECT_FLOAT_EQ(corner.x, 13);
    EXPECT_FLOAT_EQ(corner.y, 5);
    // Read after the step, because drawing fits the camera to the backend's screen size and so can
    // change its projection.
    const engine::Mat4 expected = camera->ViewProjectionMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(draw.viewProjection.m[i], expected.m[i]);
    EXPECT_EQ(backend.LastFrame().clears, (std::vector<engine::Color>{{0.25f, 0.5f, 0.75f, 1}}));
    EXPECT_TRUE(backend.LastFrame().finished);
}

// Two renderers share one material and only the first overrides its values. Both were added with
// equal layer and order, so draws[0] belongs to a and draws[1] to b.
TEST_F(SceneRendererTest, PropertyBlockTravelsWithItsRendererAndLeavesTheMaterialAlone) {
    auto material = std::make_shared<engine::Material>(nullptr, "shared");
    material->SetColor("_Color", {0, 0, 1, 1});
    material->SetFloat("_FillPercent", 0.5f);
    auto& a = Add("a");
    auto& b = Add("b");
    a.SetSharedMaterial(material);
    b.SetSharedMaterial(material);

    engine::PropertyBlock block;
    a.GetPropertyBlock(block);
    EXPECT_TRUE(block.IsEmpty());
    block.SetColor("_Color", {1, 0, 0, 1});
    block.SetFloat("_FillPercent", 0.75f);
    a.SetPropertyBlock(block);
    block.SetFloat("_FillPercent", 0.0f); // the renderer kept its own copy

    scene.Step(0.016f);
    const auto& draws = backend.LastFrame().draws;
    ASSERT_EQ(draws.size(), 2u);
    // An ASSERT, because the next lines dereference the pointer.
    ASSERT_NE(draws[0].command.properties, nullptr);
    EXPECT_EQ(draws[0].command.properties->GetColor("_Color"), (engine::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(draws[0].command.properties->GetFloat("_FillPercent"), 0.75f);
    EXPECT_EQ(draws[1].command.properties, nullptr);
    // Overriding values must not clone the material: both commands still point at the same one,
    // and its own colour and fill stay as set.
    EXPECT_EQ(draws[0].command.material, draws[1].command.material);
    EXPECT_EQ(material->GetColor("_Color"), (engine::Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(material->GetFloat("_FillPercent"), 0.5f);

    engine::PropertyBlock readBack;
    a.GetPropertyBlock(readBack);
    EXPECT_FLOAT_EQ(readBack.GetFloat("_FillPercent"), 0.75f);
}

TEST_F(SceneRendererTest, EachCameraDrawsTheLayersItSeesInDepthOrder) {
    Add("world");
    auto& hud = Add("hud", 0, -5); // sorts first, but only the second camera sees it
    // This layer is a bit number matched against camera masks; it is separate from the sorting
    // layer passed to Add.
    hud.gameObject().SetLayer(5);
    // Clears bit 5 and keeps the rest, so the two masks share no layer and each object is drawn
    // exactly once.
    camera->SetCullingMask(engine::Camera::kEverything & ~(1u << 5));
    camera->SetDepth(0);
    auto& overlayCamera = scene.CreateGameObject("Overlay camera").AddComponent<engine::Camera>();
    overlayCamera.SetCullingMask(1u << 5);
    overlayCamera.SetDepth(1);
    overlayCamera.SetClearFlags(engine::CameraClearFlags::Nothing);

    scene.Step(0.016f);
    const auto& frame = backend.LastFrame();
    ASSERT_EQ(frame.draws.size(), 2u);
    EXPECT_EQ(frame.draws[0].command.renderer->gameObject().Name(), "world");
    EXPECT_EQ(frame.draws[0].pass, 0);
    EXPECT_EQ(frame.draws[1].command.renderer, &hud);
    // The pass number follows camera depth. Sorting order only counts within one camera's pass, so
    // order -5 does not bring the hud forward.
    EXPECT_EQ(frame.draws[1].pass, 1);
    EXPECT_EQ(frame.clears.size(), 1u); // the second camera draws over the first
}

// With its only camera disabled the frame is still cleared, to black and not to that camera's
// background. Two steps are needed to show that the warning is not repeated each frame.
TEST_F(SceneRendererTest, WithoutCameraClearsBlackAndWarnsOnce) {
    engine::CapturingLogSink log;
    camera->SetEnabled(false);
    Add("unseen");
    scene.Step(0.016f);
    scene.Step(0.016f);
    EXPECT_TRUE(backend.LastFrame().draws.empty());
    EXPECT_EQ(backend.LastFrame().clears, (std::vector<engine::Color>{engine::Color::Black()}));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No camera renders the scene"));
}

TEST_F(SceneRendererTest, EveryCameraTakesTheGameAreaAsItsScreen) {
    engine::NullRenderBackend landscape({1600, 900});
    // A second renderer on a backend of another size takes over the scene's hooks for this test.
    engine::SceneRenderer renderer{landscape};
    scene.SetFrameHooks(&renderer);
    auto& second = scene.CreateGameObject("second camera").AddComponent<engine::Camera>();
    auto& unseen = scene.CreateGameObject("camera not drawn yet").AddComponent<engine::Camera>();
    // Disabled during the step, so that FitCameras below is tested on a camera that has not drawn.
    unseen.SetEnabled(false);
    EXPECT_EQ(camera->PixelSize(), engine::kDesignScreenSize); // until a renderer says otherwise
    scene.Step(0.016f);
    for (const engine::Camera* drawn : {camera, &second}) {
        EXPECT_EQ(drawn->PixelSize(), (engine::ScreenSize{1600, 900}));
        EXPECT_FLOAT_EQ(drawn->Aspect(), 1600.0f / 900.0f);
    }
    // A host that maps input before the frame draws fits every camera at once.
    unseen.SetEnabled(true);
    renderer.FitCameras(scene);
    EXPECT_EQ(unseen.PixelSize(), (engine::ScreenSize{1600, 900}));
    // The local renderer is destroyed at the end of this test, before the fixture's scene, so the
    // scene must stop pointing at it.
    scene.SetFrameHooks(&sceneRenderer);
}

// Objects are created in the reverse of their sorting order (2, 1, 0), so a list left in creation
// order, or one that put sprites and meshes in separate groups, would fail.
TEST_F(SceneRendererTest, MeshRenderersJoinTheSameOrder) {
    auto mesh = std::make_shared<engine::Mesh>("m");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->SetTriangles({0, 1, 2});
    Add("sprite above", 0, 2);
    auto& meshRenderer = scene.CreateGameObject("mesh").AddComponent<engine::MeshRenderer>();
    meshRenderer.SetMesh(mesh);
    meshRenderer.SetSortingOrder(1);
    Add("sprite below", 0, 0);

    scene.Step(0.016f);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"sprite below", "mesh", "sprite above"}));
    EXPECT_EQ(backend.LastFrame().draws[1].command.mesh, mesh.get());
    EXPECT_EQ(backend.LastFrame().draws[1].command.sprite, nullptr);
}

// Counts its calls and notes how many draws the frame already held when it was called. The
// reference cast throws std::bad_cast on any backend but the recording one.
struct CountingOverlay : engine::RenderOverlay {
    void DrawOverlay(engine::Scene&, engine::IRenderBackend& target) override {
        drawsBefore =
            static_cast<int>(dynamic_cast<engine::NullRenderBackend&>(target).LastFrame().draws.size());
        ++calls;
    }
    int calls = 0;
    // Starts at -1 so that "never called" differs from "called before anything was drawn".
    int drawsBefore = -1;
};

// Adding the same overlay twice gives one call per frame, and a single removal ends the calls. The
// one draw seen beforehand is the world sprite.
TEST_F(SceneRendererTest, OverlaysDrawAfterEveryCameraUntilRemoved) {
    CountingOverlay overlay;
    sceneRenderer.AddOverlay(overlay);
    sceneRenderer.AddOverlay(overlay); // once is enough
    Add("world");
    scene.Step(0.016f);
    EXPECT_EQ(overlay.calls, 1);
    EXPECT_EQ(overlay.drawsBefore, 1);
    sceneRenderer.RemoveOverlay(overlay);
    scene.Step(0.016f);
    EXPECT_EQ(overlay.calls, 1);
}

// Says it covers a rectangle, and draws one mesh after uncovering it.
struct CoveringOverlay : engine::RenderOverlay {
    explicit CoveringOverlay(engine::PixelRect rect) : cover(rect) {}
    engine::PixelRect PrepareOverlay(engine::Scene&, engine::IRenderBackend&) override {
        // Counted so the test can see that overlays are prepared even when their rectangle is not
        // the one used.
        ++prepared;
        return cover;
    }
    void DrawOverlay(engine::Scene&, engine::IRenderBackend& target) override {
        // An empty rectangle lifts the hiding. It has to come before Draw, since each recorded
        // draw carries the rectangle hidden at that moment.
        target.SetHidden({});
        engine::DrawCommand command;
        command.mesh = &mesh;
        target.Draw({&command, 1}, engine::Mat4::Identity());
    }
    engine::PixelRect cover;
    // A member, not a local, so the pointer in the recorded command stays valid after DrawOverlay
    // returns.
    engine::Mesh mesh{"cover"};
    int prepared = 0;
};

// Only one cover applies to the world and the camera's clear: that of the last added overlay whose
// rectangle is not empty. The covers are not merged.
TEST_F(SceneRendererTest, TheTopmostOverlaysCoverIsHiddenFromTheWorldUntilItDraws) {
    const engine::PixelRect lower{10, 10, 100, 100};
    const engine::PixelRect upper{300, 400, 200, 500};
    CoveringOverlay below(lower);
    CoveringOverlay none({});
    CoveringOverlay above(upper);
    // "none" is added last and so lies on top, but its empty rectangle is passed over and the
    // cover of "above" is used.
    for (CoveringOverlay* overlay : {&below, &above, &none})
        sceneRenderer.AddOverlay(*overlay);
    Add("world");
    scene.Step(0.016f);
    const engine::RecordedFrame& frame = backend.LastFrame();
    ASSERT_EQ(frame.draws.size(), 4u); // the world, then each overlay's mesh
    EXPECT_EQ(frame.draws[0].hidden, upper) << "the world lies below the topmost cover";
    ASSERT_EQ(frame.clearsHidden.size(), 1u);
    EXPECT_EQ(frame.clearsHidden[0], upper);
    for (std::size_t i = 1; i < frame.draws.size(); ++i)
        EXPECT_TRUE(frame.draws[i].hidden.IsEmpty()) << "overlay draw " << i;
    EXPECT_EQ(below.prepared, 1);
    EXPECT_EQ(none.prepared, 1);

    // No cover: nothing is hidden.
    above.cover = below.cover = {};
    // The cover is asked for again each frame, so emptying the rectangles takes effect at the next
    // step.
    scene.Step(0.016f);
    EXPECT_TRUE(backend.LastFrame().draws[0].hidden.IsEmpty());
}

// Defining a name again replaces its order without a warning, and "Default" is known as 0 without
// being defined. An unknown name also gives 0, so only the warning tells the two apart; the empty
// log must therefore be checked before that lookup.
TEST(SortingLayersTest, NamesMapToOrdersAndUnknownNamesWarn) {
    engine::CapturingLogSink log;
    engine::SortingLayers layers;
    layers.Define("UI", 10);
    layers.Define("UI", 12);
    EXPECT_EQ(layers.OrderOf("Default"), 0);
    EXPECT_EQ(layers.OrderOf("UI"), 12);
    EXPECT_EQ(layers.NameOf(12), "UI");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(layers.OrderOf("Nope"), 0);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "Unknown sorting layer 'Nope' sorts as the default layer"));
}

} // namespace
