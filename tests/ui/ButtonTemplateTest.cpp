// Button templates: the click sound on press of an interactable button, the press scale along its
// curve from the button's rest scale, a zoom held by one button that another's press leaves alone,
// and rest scales kept by instance id and forgotten when a button is destroyed. Presses go through
// the input and the interface's raycast.

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiTestScene.h"
#include "ui/ButtonTemplateHelper.h"
#include "ui/PlaySoundButtonTemplate.h"
#include "ui/ScaleAnimButtonTemplate.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::ButtonTemplateHelper;
using decant::PlaySoundButtonTemplate;
using decant::ScaleAnimButtonTemplate;
using engine::Vec2;

// The screen's 1/60 s frames; the press curve dips to 90 % at 0.1 s and is back at 0.2 s.
class ButtonTemplateTest : public ::testing::Test {
protected:
    ButtonTemplateTest() {
        events.input = &ui.input;
        zoom.curve = engine::AnimationCurve({{0.0f, 1.0f}, {0.1f, 0.9f}, {0.2f, 1.0f}});
        click.playSoundEvent.AddListener([this] { ++sounds; });
    }

    // A button at a screen position, with the templates given, its rest scale `scale`.
    ButtonTemplateHelper& MakeButton(const std::string& name, Vec2 screen, float scale = 1.0f,
                                     bool withControl = true) {
        engine::UiImage& image = ui.AddImage(name, canvas.transform(), screen - Vec2{540, 960}, {100, 100});
        image.transform().SetLocalScale({scale, scale, scale});
        if (withControl) image.gameObject().AddComponent<engine::Button>();
        auto& helper = image.gameObject().AddComponent<ButtonTemplateHelper>();
        helper.elements = {&click, &zoom};
        return helper;
    }

    static float Scale(const ButtonTemplateHelper& button) { return button.transform().LocalScale().x; }

    engine::CapturingLogSink log;
    // Templates are shared assets: they outlive the scene.
    PlaySoundButtonTemplate click{"Click"};
    ScaleAnimButtonTemplate zoom{"Zoom"};
    decant::test::UiTestScene ui;
    engine::Canvas& canvas = ui.AddCanvas("Canvas");
    engine::EventSystem& events =
        ui.scene.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    int sounds = 0;
};

TEST_F(ButtonTemplateTest, APressScalesAlongTheCurveAndEndsExactlyOnItsLastKey) {
    ButtonTemplateHelper& button = MakeButton("Undo", {300, 500}, 2.0f);
    ui.Step();
    ui.Press({300, 500});
    EXPECT_EQ(sounds, 1) << "on press, not on click";
    std::vector<float> scales;
    for (int frame = 0; frame < 15; ++frame) {
        scales.push_back(Scale(button));
        ui.Step();
    }
    EXPECT_FLOAT_EQ(scales.front(), 2.0f);
    EXPECT_NEAR(*std::min_element(scales.begin(), scales.end()), 1.8f, 0.01f) << "dips to 90 %";
    EXPECT_FLOAT_EQ(Scale(button), 2.0f) << "the last frame sets the value at 0.2 s";
    ui.Release({300, 500});
    EXPECT_EQ(sounds, 1);
}

TEST_F(ButtonTemplateTest, PressAndReleaseFollowTheButtonsStateAndTheResetSwitch) {
    struct Case {
        std::string what;
        bool interactable;
        bool resetWhenPointerUp;
        int framesHeld;
        int sounds;
        bool zoomedWhileHeld;
        bool restAfterRelease;
    };
    const std::vector<Case> cases = {
        {"interactable, reset on release: snaps back", true, true, 3, 1, true, true},
        {"interactable, no reset: the zoom plays on", true, false, 3, 1, true, false},
        {"not interactable: no sound and no zoom", false, true, 3, 0, false, true},
        {"not interactable, no reset: still at rest", false, false, 3, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonTemplateHelper& button = MakeButton("Button", {300, 500});
        zoom.resetWhenPointerUp = c.resetWhenPointerUp;
        button.SetInteractable(c.interactable);
        ui.Step();
        sounds = 0;
        ui.Press({300, 500});
        ui.Step(c.framesHeld);
        EXPECT_EQ(Scale(button) < 1.0f, c.zoomedWhileHeld);
        ui.Release({300, 500});
        EXPECT_EQ(Scale(button) == 1.0f, c.restAfterRelease);
        EXPECT_EQ(sounds, c.sounds);
        ui.scene.Destroy(button.gameObject());
        ui.Step();
    }
}

TEST_F(ButtonTemplateTest, AButtonWithoutAControlCountsAsInteractable) {
    ButtonTemplateHelper& plain = MakeButton("Plain", {300, 500}, 1.0f, false);
    EXPECT_EQ(plain.Selectable(), nullptr);
    EXPECT_TRUE(plain.Interactable());
    plain.SetInteractable(false);
    EXPECT_TRUE(plain.Interactable());
    plain.TriggerOnPointDown();
    EXPECT_EQ(sounds, 1);
}

TEST_F(ButtonTemplateTest, ASecondPressOnTheSameButtonStartsAgainFromTheRestScale) {
    ButtonTemplateHelper& button = MakeButton("Undo", {300, 500});
    ui.Step();
    ui.Press({300, 500});
    ui.Step(4);
    ui.Release({300, 500});
    const float partway = Scale(button);
    ASSERT_LT(partway, 0.99f);
    ui.Press({300, 500});
    EXPECT_FLOAT_EQ(Scale(button), 1.0f) << "the curve's start times the rest scale, not the shrunk size";
    ui.Step(20);
    EXPECT_FLOAT_EQ(Scale(button), 1.0f);
}

// The zoom handle is one for the whole template: a press on a second button must not freeze the first
// part-way (the engine would stop the first one's routine by its id).
TEST_F(ButtonTemplateTest, APressOnAnotherButtonLetsTheFirstZoomRunToItsEnd) {
    ButtonTemplateHelper& first = MakeButton("First", {300, 500});
    ButtonTemplateHelper& second = MakeButton("Second", {800, 500});
    ui.Step();
    ui.Press({300, 500});
    ui.Step(3);
    ui.Release({300, 500});
    ui.Press({800, 500});
    const float firstWhenSecondPressed = Scale(first);

    ASSERT_LT(firstWhenSecondPressed, 1.0f);
    ui.Step(20);
    EXPECT_FLOAT_EQ(Scale(first), 1.0f) << "not frozen part-way";
    EXPECT_FLOAT_EQ(Scale(second), 1.0f);
}

TEST_F(ButtonTemplateTest, RestScalesAreKeptPerButtonUntilTheButtonIsDestroyed) {
    ButtonTemplateHelper& big = MakeButton("Big", {300, 500}, 3.0f);
    ui.Step();
    ui.Press({300, 500});
    ui.Release({300, 500});
    ui.Step(2);
    EXPECT_EQ(zoom.RecordedButtonCount(), 1u);
    ASSERT_LT(Scale(big), 3.0f);

    // Disabled part-way: back to rest, and the rest scale is kept.
    big.gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(Scale(big), 3.0f);
    EXPECT_EQ(zoom.RecordedButtonCount(), 1u);
    big.gameObject().SetActive(true);

    ui.scene.Destroy(big.gameObject());
    ui.Step();
    EXPECT_EQ(zoom.RecordedButtonCount(), 0u) << "forgotten once destroyed";

    // A new button, wherever it lives in memory, has its own rest scale.
    ButtonTemplateHelper& small = MakeButton("Small", {300, 500}, 0.5f);
    ui.Step();
    ui.Press({300, 500});
    ui.Step(20);
    EXPECT_FLOAT_EQ(Scale(small), 0.5f);
    EXPECT_EQ(zoom.GetDefaultScale(small, {9, 9, 9}).x, 0.5f);
}

} // namespace
