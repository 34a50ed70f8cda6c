// A popup on the interface: its full-screen blocker stops every tap to what lies under it while the
// popup shows (closing included), and lets taps through once it has hidden, also after a close that
// deactivation cut short; Escape that nothing else takes closes the top popup.

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/input/Key.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiTestScene.h"
#include "ui/Popup.h"
#include "ui/PopupEvent.h"
#include "ui/PopupManager.h"
#include "ui/RectTouchHelper.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using decant::Popup;
using decant::PopupEvent;
using decant::PopupManager;
using engine::Vec2;

constexpr Vec2 kCentre{540, 960};
constexpr int kCloseFrames = 30; // animCloseTime 0.5 s in 1/60 s frames

class PopupBlockerTest : public ::testing::Test {
protected:
    PopupBlockerTest() {
        events.input = &ui.input;
        // The bottle is added to the canvas before the popup holder, so the popups lie above it
        // and their blocker is hit first.
        auto& under = ui.AddImage("Bottle", canvas.transform(), {}, {200, 200}).gameObject();
        under.AddComponent<engine::Button>().onClick.AddListener([this] { ++bottleTaps; });
        // Holds back the start of the new components until the constructor ends, so the manager
        // already has its popupEvent when it starts.
        const engine::Scene::ConstructionBatch batch(ui.scene);
        engine::RectTransform& holder = ui.AddElement("Popups", canvas.transform(), {}, {});
        holder.Stretch();
        manager = &holder.gameObject().AddComponent<PopupManager>();
        manager->popupEvent = &popupEvent;
        manager->CloseTopPopupOnCancel(events);
    }

    // What the game's popup prefabs make: a root built inactive, a clear full-screen blocker under it.
    engine::PrefabOf<Popup> PopupPrefab(const std::string& name) {
        // The builder keeps a pointer to the fixture because it needs ui for the blocker image. ui
        // is declared after the templates, which works because the builder runs only when a popup
        // is generated.
        return engine::PrefabOf<Popup>(
            name, [this, name](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
                auto& root = scene.CreateGameObject(name, parent);
                root.AddComponent<engine::RectTransform>().Stretch();
                root.AddComponent<Popup>().animCloseTime = 0.5f;
                engine::UiImage& blocker = ui.AddImage("Blocker", root.transform(), {}, {});
                blocker.GetRectTransform()->Stretch();
                // A fully transparent image still takes taps, so the blocker works without being
                // seen.
                blocker.color = engine::Color::Clear();
                root.SetActive(false);
                return root;
            });
    }

    // Compares the count before and after a click at the centre, where both the bottle and a
    // popup's blocker lie, so it can be asked again and again within a test.
    bool TapReachesBottle() {
        const int before = bottleTaps;
        ui.Click(kCentre);
        return bottleTaps > before;
    }

    // The event and the templates are declared before ui, so they are destroyed after the scene
    // whose manager points to them.
    engine::CapturingLogSink log;
    PopupEvent popupEvent{"PopupEvent"};
    engine::PrefabOf<Popup> settings = PopupPrefab("Settings");
    engine::PrefabOf<Popup> rate = PopupPrefab("Rate");
    decant::test::UiTestScene ui;
    engine::Canvas& canvas = ui.AddCanvas("Canvas");
    engine::EventSystem& events =
        ui.scene.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    PopupManager* manager = nullptr;
    int bottleTaps = 0;
};

TEST_F(PopupBlockerTest, TheBlockerStopsTapsWhileThePopupShowsClosingIncluded) {
    ui.Step();
    EXPECT_TRUE(TapReachesBottle());
    popupEvent.ShowPopup(&settings);
    // Finds the copy that ShowPopup has just made for this template.
    Popup* popup = manager->GetPopup(&settings);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(TapReachesBottle());

    popup->Close();
    // 25 of the 30 frames leave about 0.08 s of the delay, so the popup must still block; the 5
    // frames further down finish it.
    ui.Step(kCloseFrames - 5);
    EXPECT_FALSE(TapReachesBottle()) << "still showing during the close delay";
    ui.Step(5);
    EXPECT_FALSE(popup->Showing());
    EXPECT_TRUE(TapReachesBottle());
}

TEST_F(PopupBlockerTest, AfterACloseCutShortThePopupStillShowsBlocksAndClosesAgain) {
    ui.Step();
    popupEvent.ShowPopup(&settings);
    Popup* popup = manager->GetPopup(&settings);
    popup->Close();
    ui.Step(10);
    // Switches the manager off after 10 of the 30 frames, so the close never gets to hide the
    // popup.
    manager->gameObject().SetActive(false);
    // A full delay goes by while the layer is off, more than the 20 frames that were left. The
    // popup still shows afterwards, so the interrupted close does not run on in the meantime.
    ui.Step(kCloseFrames);
    EXPECT_TRUE(TapReachesBottle()) << "the whole popup layer is off";
    manager->gameObject().SetActive(true);
    EXPECT_TRUE(popup->Showing());
    EXPECT_FALSE(TapReachesBottle());

    log.Clear();
    popup->Close();
    // A Closing flag left over from the interrupted close would have this second Close refused
    // with the warning, and the popup could no longer be closed.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Cannot Close Because Closing = true!"));
    ui.Step(kCloseFrames);
    EXPECT_FALSE(popup->Showing());
    EXPECT_TRUE(TapReachesBottle());
}

TEST_F(PopupBlockerTest, EscapeClosesTheTopPopupOneAtATime) {
    ui.Step();
    popupEvent.ShowPopup(&settings);
    popupEvent.ShowPopup(&rate);
    Popup* lower = manager->GetPopup(&settings);
    Popup* top = manager->GetPopup(&rate);

    // The key reaches the manager through the event system, where the constructor registered it
    // with CloseTopPopupOnCancel.
    ui.Key(engine::Key::Escape);
    EXPECT_TRUE(top->Closing());
    EXPECT_FALSE(lower->Closing());
    ui.Step(kCloseFrames);
    EXPECT_FALSE(top->Showing());
    EXPECT_TRUE(lower->Showing());

    ui.Key(engine::Key::Escape);
    ui.Step(kCloseFrames);
    EXPECT_FALSE(lower->Showing());
    EXPECT_TRUE(TapReachesBottle());
    // Clears the log of the earlier opens and closes, so that only the last Escape is judged.
    log.Clear();
    ui.Key(engine::Key::Escape);
    EXPECT_TRUE(log.Lines().empty()) << "nothing open: Escape does nothing";
}

// A bottle is no interface element: it polls the pointer through its touch rectangle, which asks the
// interface whether the tap is its own.
TEST_F(PopupBlockerTest, ATapOnTheBlockerNeverReachesABottlesTouchRectangle) {
    auto& bottle = ui.scene.CreateGameObject("Bottle in the world").AddComponent<decant::RectTouchHelper>();
    bottle.size = {2, 2}; // around the world origin, at the screen's centre
    bottle.input = &ui.input;
    // The touch rectangle asks this function about the tap's screen position and leaves the tap
    // alone when the interface claims it.
    bottle.interfaceRaycast = [this](Vec2 screen) { return events.IsPointerOverUi(screen); };
    int lifts = 0;
    bottle.onMouseDown.AddListener([&] { ++lifts; });
    canvas.transform().Find("Bottle")->gameObject().SetActive(false); // nothing of the interface there
    ui.Step();
    // 140 pixels from the centre: outside the bottle image, which reaches 100 pixels each way, but
    // within the world rectangle, as the first click shows.
    const Vec2 beside{540, 1100};
    ui.Click(beside);
    // Without this first hit, the unchanged count further down would prove nothing.
    ASSERT_EQ(lifts, 1) << "the rectangle is hit without a popup";

    popupEvent.ShowPopup(&settings);
    ui.Click(beside);
    manager->GetPopup(&settings)->Close();
    // Close has only started its delay here, so this click meets a popup that is still closing.
    ui.Click(beside);
    EXPECT_EQ(lifts, 1) << "open or closing, the popup takes the tap";
    ui.Step(kCloseFrames);
    ui.Click(beside);
    EXPECT_EQ(lifts, 2);
}

} // namespace
