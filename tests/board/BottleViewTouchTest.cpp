/*
 * Checks that pointer input reaches a bottle as taps. Press and Release turn a world point into a
 * screen point through the camera and only queue the event; the bottle reacts when Step runs the
 * frame, so each check follows a step. The fixture keeps the frame number of every tap on its own
 * bottle, which shows both how many taps came and when.
 */
#include "BottleScene.h"
#include "board/BottleView.h"
#include "engine/core/Prefab.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "support/input/InputHooks.h"
#include "ui/RectTouchHelper.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using boardtest::BottleScene;
using decant::BottleView;
using decant::test::InputHooks;
using engine::InputEvent;

// A bottle at (0, 0) whose 1 x 2 touch rectangle polls the pointer through a camera at the origin.
class BottleViewTouchTest : public BottleScene {
protected:
    // The rectangle reads the fixture's own input object, the same one the hooks are built on, so
    // queued events reach it once the scene runs its frames.
    BottleViewTouchTest() : bottle(MakeReadyBottle("B", {0, 0, 0}, {{&red, 25}})) {
        scene.SetFrameHooks(&hooks);
        engine::GameObject& cameraObject = scene.CreateGameObject("Camera");
        cameraObject.transform().SetPosition({0, 0, -10});
        camera = &cameraObject.AddComponent<engine::Camera>();
        bottle.touchCollider->input = &input;
        bottle.OnTap().Subscribe([this] { taps.push_back(Frame()); });
    }
    // The hooks are a member of this class and are destroyed before the scene in the base class,
    // so the scene must let go of them first.
    ~BottleViewTouchTest() override { scene.SetFrameHooks(nullptr); }

    void Press(engine::Vec2 world) { input.Enqueue(InputEvent::PointerDown(Screen(world))); }
    void Release(engine::Vec2 world) { input.Enqueue(InputEvent::PointerUp(Screen(world))); }
    void Click(engine::Vec2 world) {
        Press(world);
        Release(world);
    }

    engine::Input input;
    InputHooks hooks{input};
    engine::Camera* camera = nullptr;
    BottleView& bottle;
    std::vector<std::int64_t> taps;

private:
    engine::Vec2 Screen(engine::Vec2 world) const {
        const engine::Vec3 screen = camera->WorldToScreenPoint({world.x, world.y, 0});
        return {screen.x, screen.y};
    }
};

TEST_F(BottleViewTouchTest, AClickOnTheRectangleIsOneTap) {
    Press({0.1f, 0.2f});
    Step(3);
    EXPECT_TRUE(taps.empty()); // a press alone is no tap
    Release({0.1f, 0.2f});
    Step();
    EXPECT_EQ(taps, (std::vector<std::int64_t>{Frame()}));

    // The rectangle is 1 wide and centred on the bottle, so it ends at x = 0.5.
    Click({0.6f, 0}); // beside the glass
    Step();
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(BottleViewTouchTest, APouringBottleTakesNoTapsUntilItIsBackAtRest) {
    BottleView& target = MakeReadyBottle("T", {2, 0, 0}, {});
    bottle.Pickup();
    Step(16);
    bottle.TransferColor(target);
    Step();

    // Aimed at where the bottle is now, so the tap is lost because the rectangle is off, not
    // because the click missed.
    Click({bottle.BottlePosition().x, bottle.BottlePosition().y});
    Step();
    EXPECT_TRUE(taps.empty());
    EXPECT_FALSE(bottle.touchCollider->Enabled());

    ASSERT_TRUE(StepUntil([&] { return bottle.touchCollider->Enabled(); }));
    EXPECT_FALSE(BottleView::HaveAnyBottlePickingUp());
    Click({0, 0});
    Step();
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(BottleViewTouchTest, ABottleBuiltFromATemplateIsConnectedToItsRectangle) {
    const engine::PrefabOf<BottleView> prefab(
        "Bottle", [this](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& object = s.CreateGameObject("Bottle", parent);
            auto& built = object.AddComponent<BottleView>(config);
            // Assigned after the bottle component has been added, so the bottle has to connect to
            // its rectangle later than its own construction.
            built.touchCollider = &object.AddComponent<decant::RectTouchHelper>();
            built.touchCollider->size = {1, 1};
            built.touchCollider->input = &input;
            return object;
        });
    BottleView& copy = scene.Instantiate(prefab);
    copy.transform().SetPosition({2, 0, 0});
    int copyTaps = 0;
    copy.OnTap().Subscribe([&] { ++copyTaps; });
    Step(); // its first Update comes in the frame after it was made

    Click({2, 0});
    Step();

    // The copy covers x from 1.5 to 2.5 and the fixture's bottle ends at 0.5, so the click belongs
    // to the copy alone.
    EXPECT_EQ(copyTaps, 1);
    EXPECT_TRUE(taps.empty());
}

} // namespace
