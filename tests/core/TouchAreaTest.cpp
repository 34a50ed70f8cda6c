/*
 * Sends pointer presses and releases to a bottle's touch area and checks which of them become
 * taps. Press and Release just queue an event; the frame hooks apply the queue at the start of a
 * frame, so the area sees nothing until Step runs one. Each tap on the fixture's bottle adds its
 * frame number to taps, which lets a test check both that a tap came and when. Other tests cover
 * the rectangle under scale and offset, disabling in mid-press, pouring, and a bottle built from a
 * prefab.
 */
#include "core/TouchArea.h"

#include "BottleScene.h"
#include "engine/core/Prefab.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using coretest::BottleScene;
using decant::BottleView;
using decant::TouchArea;
using engine::InputEvent;

// Applies the queued pointer events at the start of each frame, as the host does.
class InputHooks : public engine::FrameHooks {
public:
    explicit InputHooks(engine::Input& input) : _input(&input) {}
    void SampleInput(engine::Scene& /*scene*/) override { _input->BeginFrame(); }

private:
    engine::Input* _input;
};

// A bottle at (0, 0) whose 1 x 2 touch area (x in (-0.5, 0.5), y in (-1, 1)) polls the pointer; no
// camera is installed, so screen positions are world positions.
class TouchAreaTest : public BottleScene {
protected:
    TouchAreaTest() : bottle(MakeReadyBottle("B", {0, 0, 0}, {{&red, 25}})) {
        scene.SetFrameHooks(&hooks);
        bottle.touchCollider->input = &input;
        bottle.OnTap().Subscribe([this] { taps.push_back(Frame()); });
    }
    // The hooks member is destroyed before the base class and its scene, so the scene has to drop
    // the pointer first.
    ~TouchAreaTest() override { scene.SetFrameHooks(nullptr); }

    void Press(engine::Vec2 at) { input.Enqueue(InputEvent::PointerDown(at)); }
    void Release(engine::Vec2 at) { input.Enqueue(InputEvent::PointerUp(at)); }

    engine::Input input;
    // Declared after input because it is built from its address.
    InputHooks hooks{input};
    BottleView& bottle;
    std::vector<std::int64_t> taps;
};

TEST_F(TouchAreaTest, APressAndReleaseInsideIsOneTap) {
    // With framesHeld 3 the press is applied in frame 1 and the release in frame 4, so the tap is
    // expected at 4; with 0 both fall in frame 1. An empty list means no tap at all.
    struct Case {
        std::string what;
        engine::Vec2 press;
        engine::Vec2 release;
        int framesHeld;
        std::vector<std::int64_t> taps; // frames, counted from the press
    };
    const std::vector<Case> cases = {
        {"in one frame", {0.1f, 0.2f}, {0.1f, 0.2f}, 0, {1}},
        {"held for a while", {0, 0}, {0.2f, -0.5f}, 3, {4}},
        {"released outside", {0, 0}, {0.6f, 0}, 2, {}},
        {"pressed outside", {0, 1.5f}, {0, 0}, 2, {}},
        {"on the edge is outside", {0.5f, 0}, {0.5f, 0}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        taps.clear();
        const std::int64_t before = Frame();

        Press(c.press);
        if (c.framesHeld > 0) {
            Step(c.framesHeld);
        }
        Release(c.release);
        // Runs past the release, so a late or repeated tap would also land in taps.
        Step(3);

        std::vector<std::int64_t> relative;
        for (const std::int64_t frame : taps)
            relative.push_back(frame - before);
        EXPECT_EQ(relative, c.taps);
    }
}

TEST_F(TouchAreaTest, TheRectangleFollowsTheObjectsScaleAndOffset) {
    TouchArea& area = *bottle.touchCollider;
    area.offset = {1.0f, 0.0f};
    bottle.transform().SetLocalScale({2, 2, 1});
    // Centre at (2, 0), 2 wide and 4 high.
    EXPECT_TRUE(area.ContainsWorldPoint({2.9f, 1.9f, 0}));
    // The offset is scaled with the object: 1 x 2 puts the centre at x = 2, and the width of 2
    // gives x from 1 to 3. So 3.0 lies on the edge, which is outside.
    EXPECT_FALSE(area.ContainsWorldPoint({3.0f, 0, 0}));
    // With an unscaled offset the area would span x from 0 to 2 and wrongly hold this point.
    EXPECT_FALSE(area.ContainsWorldPoint({0.5f, 0, 0}));
}

TEST_F(TouchAreaTest, DisablingForgetsAPress) {
    Press({0, 0});
    // A frame must run here so that the area takes in the press before it is disabled.
    Step();
    bottle.touchCollider->SetEnabled(false);
    Step();
    bottle.touchCollider->SetEnabled(true);
    Release({0, 0});
    Step();

    EXPECT_TRUE(taps.empty());
}

TEST_F(TouchAreaTest, APouringBottleTakesNoTaps) {
    BottleView& target = MakeReadyBottle("T", {2, 0, 0}, {});
    bottle.Pickup();
    Step(16);
    bottle.TransferColor(target);
    Step();

    Press({0, 1});
    Release({0, 1});
    Step();
    EXPECT_TRUE(taps.empty());

    // Waits for the touch area to be enabled again instead of counting frames, so the test does
    // not depend on how long a pour takes.
    ASSERT_TRUE(StepUntil([&] { return bottle.touchCollider->Enabled(); }));
    Press({0, 0});
    Release({0, 0});
    Step();
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(TouchAreaTest, ABottleBuiltFromATemplateIsConnectedToItsTouchArea) {
    const engine::PrefabOf<BottleView> prefab(
        "Bottle", [this](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& object = s.CreateGameObject("Bottle", parent);
            auto& built = object.AddComponent<BottleView>(config);
            built.touchCollider = &object.AddComponent<TouchArea>(&input, engine::Vec2{1, 1});
            return object;
        });
    BottleView& copy = scene.Instantiate(prefab);
    // Moved well away from the fixture's bottle at (0, 0), so a tap at (5, 0) can hit just the
    // copy.
    copy.transform().SetPosition({5, 0, 0});
    int copyTaps = 0;
    copy.OnTap().Subscribe([&] { ++copyTaps; });

    Press({5, 0});
    Release({5, 0});
    Step();

    EXPECT_EQ(copyTaps, 1);
    EXPECT_TRUE(taps.empty());
}

} // namespace
