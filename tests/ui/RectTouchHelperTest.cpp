// RectTouchHelper: which pointer presses count as taps on a scene object, and which camera it trusts.

#include "ui/RectTouchHelper.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/SdlEventTranslator.h"
#include "engine/render/Camera.h"
#include "support/input/InputHooks.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::RectTouchHelper;
using decant::test::InputHooks;
using engine::Camera;
using engine::InputEvent;
using engine::PointerId;
using engine::Vec2;
using engine::Vec3;

// A camera at the origin showing y in [-5, 5] and x in [-2.8125, 2.8125]; one viewport hundredth is
// 0.05625 world units across and 0.1 up. The rectangle is 1 x 2 around the object at the origin, on
// layer 3, and writes "<frame>:down/up/click" for each list it runs.
class RectTouchHelperTest : public ::testing::Test {
protected:
    // Builds the scene that the tests share and runs one warm-up frame. The frame counter and the
    // log are reset after it, so the first Step in a test is frame 1 and its notes begin with
    // "1:".
    RectTouchHelperTest() {
        scene.SetFrameHooks(&hooks);
        camera = &MakeCamera("camera", {0, 0, -10});
        auto& object = scene.CreateGameObject("bottle");
        object.SetLayer(kLayer);
        rect = &object.AddComponent<RectTouchHelper>();
        rect->input = &input;
        // Centred on the object while the offset is zero, so x runs from -0.5 to 0.5 and y from -1
        // to 1.
        rect->size = {1, 2};
        rect->onMouseDown.AddListener([this] { Note("down"); });
        rect->onMouseUp.AddListener([this] { Note("up"); });
        rect->onMouseClick.AddListener([this] { Note("click"); });
        Step(1); // components get their first Update in the frame after they were made
        frame = 0;
        log.clear();
    }
    // The hooks are declared after the scene and so are destroyed before it. Clearing the pointer
    // here keeps the scene from holding a dangling one during its own destruction.
    ~RectTouchHelperTest() override { scene.SetFrameHooks(nullptr); }

    Camera& MakeCamera(const std::string& name, Vec3 position) {
        auto& object = scene.CreateGameObject(name);
        object.transform().SetPosition(position);
        return object.AddComponent<Camera>();
    }

    // World positions through the main camera, so the cases read in world units.
    Vec2 Screen(Vec2 world) const {
        // Converts with the fixture's camera whichever camera the helper uses. The other cameras
        // that take part in taps are placed at the same position, so the screen points fit them as
        // well.
        const Vec3 screen = camera->WorldToScreenPoint({world.x, world.y, 0});
        return {screen.x, screen.y};
    }
    // Only queues the event; it takes effect in the next Step. A Press and a Release queued before
    // the same Step therefore fall into one frame.
    void Press(Vec2 world, PointerId pointer = PointerId::Mouse()) {
        input.Enqueue(InputEvent::PointerDown(Screen(world), pointer));
    }
    void Move(Vec2 world, PointerId pointer = PointerId::Mouse()) {
        input.Enqueue(InputEvent::PointerMove(Screen(world), pointer));
    }
    void Release(Vec2 world, PointerId pointer = PointerId::Mouse()) {
        input.Enqueue(InputEvent::PointerUp(Screen(world), pointer));
    }

    // The counter goes up before the scene steps, so a note written during a step carries that
    // step's number.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            scene.Step(1.0f / 60.0f);
        }
    }
    void Note(const std::string& what) { log.push_back(std::to_string(frame) + ":" + what); }

    // Camera masks hold one bit per layer, so the tests select this one with 1u << kLayer, which
    // is 8.
    static constexpr int kLayer = 3;
    engine::Scene scene;
    engine::Input input;
    // Built from a reference to input, so it has to stay declared below it.
    InputHooks hooks{input};
    Camera* camera = nullptr;
    RectTouchHelper* rect = nullptr;
    int frame = 0;
    std::vector<std::string> log;
};

TEST_F(RectTouchHelperTest, PressReleaseAndDragFollowTheTapRules) {
    struct Action {
        enum Kind { Press, Move, Release } kind;
        Vec2 at;
    };
    struct Case {
        std::string what;
        std::vector<std::vector<Action>> frames; // events queued before each frame
        std::vector<std::string> log;
    };
    // The tolerance is a hundredth of the view. The wobble moves 0.05 up, half a hundredth, and
    // 0.03 across, about 0.53 of one, so it stays a tap. A move of 0.2 up is two hundredths and
    // cancels the press in that very frame. From 0.95 to 1.03 is only 0.8 of a hundredth, yet it
    // ends beyond the top edge at 1, which gives an up without a click.
    const std::vector<Case> cases = {
        {"press and release in one frame",
         {{{Action::Press, {0.1f, 0.2f}}, {Action::Release, {0.1f, 0.2f}}}},
         {"1:down", "1:up", "1:click"}},
        {"held, then released where pressed",
         {{{Action::Press, {0, 0}}}, {}, {{Action::Release, {0, 0}}}},
         {"1:down", "3:up", "3:click"}},
        {"a small wobble stays a tap",
         {{{Action::Press, {0, 0}}}, {{Action::Move, {0.03f, 0.05f}}}, {{Action::Release, {0.03f, 0.05f}}}},
         {"1:down", "3:up", "3:click"}},
        {"dragged beyond a hundredth of the view: cancelled, nothing at release",
         {{{Action::Press, {0, 0}}}, {{Action::Move, {0, 0.2f}}}, {{Action::Release, {0, 0}}}, {}},
         {"1:down", "2:up"}},
        {"released just outside within the tolerance: up, no click",
         {{{Action::Press, {0, 0.95f}}}, {{Action::Release, {0, 1.03f}}}},
         {"1:down", "2:up"}},
        {"pressed outside, released inside", {{{Action::Press, {0, 1.5f}}}, {{Action::Release, {0, 0}}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts again at frame 1, so the expected numbers don't depend on the rows
        // before it.
        log.clear();
        frame = 0;
        for (const auto& actions : c.frames) {
            for (const Action& a : actions) {
                if (a.kind == Action::Press)
                    Press(a.at);
                else if (a.kind == Action::Move)
                    Move(a.at);
                else
                    Release(a.at);
            }
            Step(1);
        }
        EXPECT_EQ(log, c.log);
        // Holds for every row, whether its press was released, was cancelled or never started.
        EXPECT_FALSE(rect->IsPressing());
        Move({2, 4}); // park the pointer away from the rectangle for the next case
        Step(1);
    }
}

// The rectangle is fitted to the local position the helper itself reports, not to 0.3 and 0.4. The
// trip from world to screen and back may round, and a size worked out from the world point could
// miss the edge by a tiny amount.
TEST_F(RectTouchHelperTest, APointerExactlyOnTheEdgeIsOutside) {
    Move({0.3f, 0.4f});
    Step(1);
    // Shape the rectangle so the pointer sits exactly on one edge, well inside along the other axis.
    const Vec2 p = rect->MouseLocalPosition();
    struct Case {
        std::string what;
        Vec2 size;
        bool inside;
    };
    // Half of 2 * p.x is exactly p.x, as doubling and halving lose nothing in binary floating
    // point. std::nextafter gives the next larger float, the smallest change that puts the pointer
    // inside. The size of 10 reaches 5 to either side, so the other axis never decides the result.
    const std::vector<Case> cases = {
        {"on the right edge", {2 * p.x, 10}, false},
        {"on the top edge", {10, 2 * p.y}, false},
        {"a hair inside the right edge", {std::nextafter(2 * p.x, 10.0f), 10}, true},
        {"a hair inside the top edge", {10, std::nextafter(2 * p.y, 10.0f)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rect->size = c.size;
        log.clear();
        // The same world point as in the Move above, so it converts to the same screen point and
        // the measured position still holds.
        Press({0.3f, 0.4f});
        Release({0.3f, 0.4f});
        Step(1);
        EXPECT_EQ(rect->IsMouseInRect(), c.inside);
        EXPECT_EQ(log.size(), c.inside ? 3u : 0u);
    }
}

TEST_F(RectTouchHelperTest, ScaleEntersOnTopOfTheLocalPointAndMirroringStillHits) {
    // With scale s the rectangle is size * s around offset * s in local units, and the object's own
    // scale also maps world to local: along x, world w is local w / s.x.
    struct Case {
        Vec3 scale;
        float worldX;
        bool inside;
    };
    // Without an offset the rectangle would be symmetrical, and mirroring it along x would make no
    // difference to check.
    rect->offset = {0.25f, 0};
    // At scale 1 local x runs from -0.25 to 0.75, so 0.6 hits and -0.4 misses. At scale -1 it runs
    // from -0.75 to 0.25 and world 0.6 becomes local -0.6, again a hit. At scale 2 it runs from
    // -0.5 to 1.5, where world 2.5 is local 1.25 and world -1.1 is local -0.55, just outside.
    const std::vector<Case> cases = {
        {{1, 1, 1}, 0.6f, true},    {{1, 1, 1}, -0.4f, false}, {{-1, 1, 1}, 0.6f, true},
        {{-1, 1, 1}, -0.4f, false}, {{-1, -1, 1}, 0.6f, true}, {{1, -1, 1}, 0.0f, true},
        {{2, 2, 1}, 2.5f, true},    {{2, 2, 1}, -1.1f, false}, {{-2, 2, 1}, 2.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale.x << ", " << c.scale.y << " at " << c.worldX);
        rect->transform().SetLocalScale(c.scale);
        log.clear();
        Press({c.worldX, 0});
        Release({c.worldX, 0});
        Step(1);
        // A full tap writes three notes: down, up and click. A miss writes none.
        EXPECT_EQ(log.size(), c.inside ? 3u : 0u);
        EXPECT_EQ(rect->IsMouseInRect(), c.inside);
    }
}

TEST_F(RectTouchHelperTest, NothingStartsOverAnInterfaceElement) {
    std::vector<Vec2> askedAt;
    // Captured by reference, so the test can change the answer later without replacing the
    // callback.
    bool overInterface = true;
    rect->interfaceRaycast = [&](Vec2 screen) {
        askedAt.push_back(screen);
        return overInterface;
    };
    Press({0, 0});
    Release({0, 0});
    Step(1);
    EXPECT_TRUE(log.empty());
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ(askedAt.size(), 1u);
    // The callback receives the pointer in screen coordinates, not in world or local ones.
    EXPECT_EQ(askedAt[0], Screen({0, 0}));

    overInterface = false;
    Press({0, 0});
    Release({0, 0});
    Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"2:down", "2:up", "2:click"}));
    // Two frames without a press must leave the count at 2, one question for each press so far.
    Step(2);
    EXPECT_EQ(askedAt.size(), 2u) << "asked only in frames where the pointer went down";
}

TEST_F(RectTouchHelperTest, DisablingDuringAPressForgetsItAndTheCameraIsSoughtAgain) {
    Press({0, 0});
    Step(1);
    EXPECT_EQ(rect->CurrentCamera(), camera);

    rect->SetEnabled(false);
    // A second camera in front of the first in drawing order; the cache still answers the first.
    Camera& front = MakeCamera("front", {0, 0, -10});
    front.SetDepth(-1);
    Step(1);
    rect->SetEnabled(true);
    // The press began before the helper was disabled. If it had been remembered, this release over
    // the rectangle would add an up and a click to the log.
    Release({0, 0});
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"1:down"}));
    // Enabling the helper again dropped the cached camera, and the new search meets the one with
    // the lower depth first.
    EXPECT_EQ(rect->CurrentCamera(), &front);
}

// The triggers run their lists at once, without a pointer or a frame, hence the "0:" in the notes.
// TriggerMouseUp runs its list but doesn't end the press that TriggerMouseDown started.
TEST_F(RectTouchHelperTest, TriggersRunTheirListsAndOnlyDownStartsAPress) {
    rect->TriggerMouseUp();
    rect->TriggerMouseClick();
    EXPECT_FALSE(rect->IsPressing());
    rect->TriggerMouseDown();
    EXPECT_TRUE(rect->IsPressing());
    rect->TriggerMouseUp();
    EXPECT_TRUE(rect->IsPressing());
    EXPECT_EQ(log, (std::vector<std::string>{"0:up", "0:click", "0:down", "0:up"}));
}

TEST_F(RectTouchHelperTest, FingersTapLikeTheMouse) {
    const PointerId finger = PointerId::Finger(4);
    Press({0, 0}, finger);
    Step(1);
    // 0.05 across is about 0.89 of a viewport hundredth, just within the tolerance, so the click
    // still counts.
    Release({0.05f, 0}, finger);
    Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"1:down", "2:up", "2:click"}));

    // From SDL: a finger at the window's centre, the window being the design screen.
    engine::SdlEventTranslator translator(1080, 1920);
    for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event event{};
        event.type = type;
        // SDL gives finger positions as fractions of the window from 0 to 1, so 0.5 on both axes
        // is the centre, where the object stands.
        event.tfinger.x = 0.5f;
        event.tfinger.y = 0.5f;
        // Both events carry the same finger and touch ids, so the up belongs to the press that the
        // down started.
        event.tfinger.fingerId = 9;
        event.tfinger.touchId = 1;
        const auto translated = translator.Translate(event);
        ASSERT_TRUE(translated.has_value());
        input.Enqueue(*translated);
    }
    // Only the log is cleared, not the frame counter, so the next notes begin with "3:".
    log.clear();
    Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"3:down", "3:up", "3:click"}));
}

class RectTouchHelperCameraTest : public RectTouchHelperTest {
protected:
    // Runs after the base constructor and its warm-up frame. The camera can still convert points
    // for Press and Release, but the helper finds no camera until a test adds one or restores the
    // mask.
    RectTouchHelperCameraTest() { camera->SetCullingMask(0); } // the fixture's camera sees nothing
};

TEST_F(RectTouchHelperCameraTest, TheFirstEnabledCameraThatSeesTheLayerAndTheRectangleIsUsed) {
    struct Case {
        std::string what;
        std::uint32_t mask;
        Vec3 position;
        bool enabled;
        bool found;
    };
    // The view is 2.8125 wide to each side, so a camera at x = 3.3125 has its left border exactly
    // on the rectangle's right edge at 0.5. Touching is enough to be chosen.
    const std::vector<Case> cases = {
        {"sees the layer and the rectangle", 1u << kLayer, {0, 0, -10}, true, true},
        {"sees every layer", Camera::kEverything, {0, 0, -10}, true, true},
        {"sees other layers only", ~(1u << kLayer), {0, 0, -10}, true, false},
        {"looks elsewhere", 1u << kLayer, {100, 0, -10}, true, false},
        {"just touches the rectangle's edge", 1u << kLayer, {0.5f + 2.8125f, 0, -10}, true, true},
        {"disabled", 1u << kLayer, {0, 0, -10}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera& other = MakeCamera("other", c.position);
        other.SetCullingMask(c.mask);
        other.SetEnabled(c.enabled);
        rect->SetEnabled(false);
        rect->SetEnabled(true); // forget the last case's camera
        // The fixture's camera is still in the scene, so a null result also shows that a camera
        // with an empty mask is passed over.
        EXPECT_EQ(rect->CurrentCamera(), c.found ? &other : nullptr);
        EXPECT_EQ(rect->IsCameraRendering(), c.found);
        // Removed before the next row, which would otherwise have a second candidate to find.
        scene.Destroy(other.gameObject());
        Step(1);
    }
}

TEST_F(RectTouchHelperCameraTest, WithoutACameraNoPressStartsAndTheSearchRunsAgain) {
    Press({0, 0});
    Release({0, 0});
    Step(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(rect->CurrentCamera(), nullptr);

    // The helper isn't toggled here: with no camera found so far, it searches again by itself and
    // the next tap works.
    camera->SetCullingMask(Camera::kEverything);
    Press({0, 0});
    Release({0, 0});
    Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"2:down", "2:up", "2:click"}));
}

TEST_F(RectTouchHelperCameraTest, ACachedCameraIsKeptWhileItRendersAndSoughtAgainOnceItStops) {
    // Each way a camera stops drawing; "later" shows the rectangle from where the fixture's camera
    // (which sees nothing, and only turns world points into screen points here) stands.
    struct Case {
        std::string what;
        std::function<void(Camera&)> stop;
    };
    // Each entry stops the cached camera in another way. The third relies on the rig object, which
    // the loop makes the camera's parent.
    const std::vector<Case> cases = {
        {"switched off", [](Camera& cached) { cached.SetEnabled(false); }},
        {"its object made inactive", [](Camera& cached) { cached.gameObject().SetActive(false); }},
        {"its parent made inactive",
         [](Camera& cached) { cached.transform().Parent()->gameObject().SetActive(false); }},
        {"destroyed", [this](Camera& cached) { scene.Destroy(cached.gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& rig = scene.CreateGameObject("rig");
        Camera& cached = MakeCamera("cached", {0, 0, -10});
        cached.transform().SetParent(&rig.transform());
        rect->SetEnabled(false);
        rect->SetEnabled(true); // forget the last case's camera
        // The later checks mean nothing unless this camera is the cached one, so the test stops
        // here if it isn't.
        ASSERT_EQ(rect->CurrentCamera(), &cached);
        Camera& later = MakeCamera("later", {0, 0, -10});
        later.SetDepth(-1);
        log.clear();
        frame = 0;
        Press({0, 0});
        Release({0, 0});
        Step(1);
        EXPECT_EQ(rect->CurrentCamera(), &cached) << "kept, although the new one comes first now";
        EXPECT_EQ(log, (std::vector<std::string>{"1:down", "1:up", "1:click"}));

        // From here on the cached camera may be destroyed, so nothing below touches it.
        c.stop(cached);
        Press({0, 0});
        Release({0, 0});
        Step(1);
        // The log still holds the first tap. The second one lands in frame 2, so the other camera
        // is found in the same frame as the press and no tap is lost.
        EXPECT_EQ(log, (std::vector<std::string>{"1:down", "1:up", "1:click", "2:down", "2:up", "2:click"}))
            << "the tap reaches the rectangle through the other camera";
        EXPECT_EQ(rect->CurrentCamera(), &later);
        EXPECT_TRUE(rect->IsCameraRendering());
        // Takes the cached camera with it where that still exists, and works for the row that has
        // already destroyed it.
        scene.Destroy(rig);
        scene.Destroy(later.gameObject());
        Step(1);
    }
}

TEST_F(RectTouchHelperCameraTest, ACameraSwitchedOffWithNoOtherToTakeOverAnswersNoTapsUntilItIsBack) {
    camera->SetCullingMask(Camera::kEverything);
    ASSERT_EQ(rect->CurrentCamera(), camera);
    camera->SetEnabled(false);
    Press({0, 0});
    Release({0, 0});
    Step(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(rect->CurrentCamera(), nullptr);
    EXPECT_FALSE(rect->IsCameraRendering());

    // Switching the camera on is enough; the helper needs no reset to find it again.
    camera->SetEnabled(true);
    Press({0, 0});
    Release({0, 0});
    Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"2:down", "2:up", "2:click"}));
}

TEST(RectTouchHelperVisibility, ARectangleOverlappingTheViewIsVisible) {
    struct Case {
        Vec2 min, max;
        bool visible;
    };
    // The view spans 0 to 1 on both axes and its borders count: a rectangle ending at 0 is
    // visible, one ending at -0.01 is not. The one from -1 to 2 has no corner inside the view but
    // covers it, so testing corners alone would not do.
    const std::vector<Case> cases = {
        {{0.2f, 0.2f}, {0.4f, 0.4f}, true},     {{-1, -1}, {2, 2}, true},
        {{-0.5f, 0.2f}, {0, 0.4f}, true},       {{1, 0.2f}, {1.5f, 0.4f}, true},
        {{-0.5f, 0.2f}, {-0.01f, 0.4f}, false}, {{1.01f, 0.2f}, {2, 0.4f}, false},
        {{0.2f, 1.01f}, {0.4f, 2}, false},      {{0.2f, -2}, {0.4f, -0.01f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.min.x << ", " << c.min.y << " .. " << c.max.x << ", " << c.max.y);
        EXPECT_EQ(RectTouchHelper::IsVisibleRect(c.min, c.max), c.visible);
    }
}

} // namespace
