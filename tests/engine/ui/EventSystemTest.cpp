/*
 * Drives the event system with simulated pointer and key input and checks which objects react. A
 * fixture places images and buttons on one canvas and hands the scene's input to the event system;
 * events then come back as lines in a shared log, names in a click list, or a selection state and
 * tint. Input is queued and handled as frames step, so tests step once after building the scene,
 * before they send any. Several tests are one long sequence in which a row starts from the state
 * the row before left, so their rows can't be reordered.
 */
#include "engine/ui/EventSystem.h"

#include "UiTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// Writes every pointer event it takes as "<event> <object>".
class Recorder : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler {
public:
    // Holds the log by reference, so recorders on several objects write to one list and the order
    // between objects shows too.
    explicit Recorder(std::vector<std::string>& log) : _log(log) {}
    void OnPointerDown(const engine::PointerEventData&) override {
        _log.push_back("down " + gameObject().Name());
    }
    void OnPointerUp(const engine::PointerEventData&) override {
        _log.push_back("up " + gameObject().Name());
    }
    void OnPointerClick(const engine::PointerEventData&) override {
        _log.push_back("click " + gameObject().Name());
    }

private:
    std::vector<std::string>& _log;
};

// Stands in for an element with its own use for Escape, and counts how often the event system
// offers it the cancel.
class CancelTaker : public engine::Component, public engine::ICancelHandler {
public:
    void OnCancel() override { ++cancels; }
    int cancels = 0;
};

// Keeps the order of the results, topmost first, so a comparison checks the stacking as well as
// the hits.
std::vector<std::string> Names(const std::vector<engine::RaycastResult>& results) {
    std::vector<std::string> names;
    for (const auto& result : results)
        names.push_back(result.gameObject->Name());
    return names;
}

// Screen 1080 x 1920 at scale 1, so screen and canvas points are the same; the centre is (540, 960).
class EventSystemTest : public ::testing::Test {
protected:
    // The members below are already built when this body runs, so the event system gets its input
    // before the first frame.
    EventSystemTest() { events.input = &ui.input; }

    engine::UiImage& Image(const std::string& name, Vec2 centre, Vec2 size,
                           engine::Transform* parent = nullptr) {
        // Positions are given from the screen's centre, where the canvas's elements are anchored.
        return ui.AddImage(name, parent ? *parent : canvas.transform(), centre - Vec2{540, 960}, size);
    }
    // The fade is set to zero so that a tint is at its target after one frame; the fade test sets
    // its own duration. The listener copies the name, because the parameter is a reference that
    // may be gone by the time of a click.
    engine::Button& MakeButton(const std::string& name, Vec2 centre, engine::Transform* parent = nullptr) {
        engine::UiImage& image = Image(name, centre, {100, 100}, parent);
        auto& button = image.gameObject().AddComponent<engine::Button>();
        button.colors.fadeDuration = 0.0f;
        button.onClick.AddListener([this, name] { clicks.push_back(name); });
        return button;
    }

    // Declared first because the canvas and the event system are both created in its scene;
    // members are built in the order of declaration.
    decant::test::UiTestScene ui;
    engine::Canvas& canvas = ui.AddCanvas("Canvas");
    engine::EventSystem& events =
        ui.scene.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    std::vector<std::string> log;
    std::vector<std::string> clicks;
};

// Back covers x from 340 to 740 and Front from 440 to 640, so a ray at 700 meets Back alone. The
// three images that can't be hit are larger and made later, so they would lead the list if one of
// them were taken.
TEST_F(EventSystemTest, RaycastFindsTheTopmostTargetsAndSkipsWhatCannotBeHit) {
    Image("Back", {540, 960}, {400, 400});
    Image("Front", {540, 960}, {200, 200});
    // Three separate ways out of the raycast: not a target, on an inactive object, and a disabled
    // component.
    Image("Decoration", {540, 960}, {600, 600}).raycastTarget = false;
    Image("Hidden", {540, 960}, {600, 600}).gameObject().SetActive(false);
    Image("Switched off", {540, 960}, {600, 600}).SetEnabled(false);
    engine::UiImage& away = Image("Away", {100, 100}, {50, 50});
    ui.Step();

    EXPECT_EQ(Names(events.RaycastAll({540, 960})), (std::vector<std::string>{"Front", "Back"}));
    EXPECT_EQ(Names(events.RaycastAll({700, 960})), (std::vector<std::string>{"Back"}));
    EXPECT_EQ(Names(events.RaycastAll({100, 100})), (std::vector<std::string>{"Away"}));
    EXPECT_FALSE(events.IsPointerOverUi({900, 1500}));
    EXPECT_TRUE(events.IsPointerOverUi({700, 960}));

    // A canvas with a higher sorting order is on top, whenever it was made.
    engine::Canvas& popupCanvas = ui.AddCanvas("Popup canvas", 10);
    // Made with no size; stretching it over the popup canvas is what makes it cover every point
    // probed below.
    engine::UiImage& blocker = ui.AddImage("Blocker", popupCanvas.transform(), {}, {});
    blocker.GetRectTransform()->Stretch();
    blocker.color = engine::Color::Clear(); // invisible, still in the way
    ui.Step();
    EXPECT_EQ(Names(events.RaycastAll({540, 960})), (std::vector<std::string>{"Blocker", "Front", "Back"}));
    // At the first two points nothing lies under the blocker, so it alone makes them count as over
    // the interface.
    for (const Vec2 p : {Vec2{1, 1}, Vec2{900, 1500}, Vec2{100, 100}}) {
        EXPECT_TRUE(events.IsPointerOverUi(p));
        EXPECT_EQ(events.RaycastAll(p).front().gameObject->Name(), "Blocker");
    }
    // The same at another scale: the canvas's conversion is used, not raw pixels.
    popupCanvas.gameObject().SetActive(false);
    away.GetRectTransform()->SetSizeDelta({10, 10});
    // The scale is now 0.5, so screen point 50 is canvas point 100, the middle of Away, while
    // screen point 100 is canvas point 200, beside it. Raw pixels would turn both results round.
    // No step comes between, so the hidden popup and the new scale must count at once.
    canvas.SetScreenSize({540, 960});
    EXPECT_EQ(Names(events.RaycastAll({50, 50})), (std::vector<std::string>{"Away"}));
    EXPECT_TRUE(events.RaycastAll({100, 100}).empty());
}

TEST_F(EventSystemTest, DownUpAndClickGoToThePressedObjectAndClickOnlyOnReleaseOverIt) {
    struct Case {
        const char* name;
        Vec2 press;
        Vec2 release;
        bool sameFrame;
        std::vector<std::string> expected;
    };
    const Vec2 button{300, 500};
    const Vec2 label{330, 500}; // a child image without handlers, inside the button
    const Vec2 other{800, 500};
    const Vec2 nothing{540, 1500};
    const Vec2 covered{300, 1200}; // a button under an overlay image
    // The object pressed gets the up wherever the release happens, and a click only if the release
    // is over it too. In the row before the last, Other hears its up although the pointer is over
    // Button by then.
    const std::vector<Case> cases = {
        {"press and release on it", button, button, false, {"down Button", "up Button", "click Button"}},
        {"in one frame", button, button, true, {"down Button", "up Button", "click Button"}},
        {"through a child without handlers",
         label,
         label,
         false,
         {"down Button", "up Button", "click Button"}},
        {"released on another object", button, other, false, {"down Button", "up Button"}},
        {"released outside the interface", button, nothing, false, {"down Button", "up Button"}},
        {"pressed elsewhere, released on it", nothing, button, false, {}},
        {"pressed on another, released on it", other, button, false, {"down Other", "up Other"}},
        {"under an overlay", covered, covered, false, {}},
    };
    engine::UiImage& buttonImage = Image("Button", button, {200, 100});
    buttonImage.gameObject().AddComponent<Recorder>(log);
    // Placed 30 units right of the button's centre, at (330, 500), and 40 wide, so it lies wholly
    // inside the button and is what the pointer hits. Having no handlers, it leaves the events to
    // its parent.
    ui.AddImage("Label", buttonImage.transform(), {30, 0}, {40, 40});
    Image("Other", other, {200, 100}).gameObject().AddComponent<Recorder>(log);
    Image("Covered", covered, {200, 100}).gameObject().AddComponent<Recorder>(log);
    // Made after Covered and larger, so it is hit first. It has no recorder, and the press isn't
    // passed down to a sibling below it: events go up to parents only, which leaves the log empty.
    Image("Overlay", covered, {300, 300});
    ui.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scene and one log, so the lines of the case before must go.
        log.clear();
        if (c.sameFrame) {
            // Press and release arrive within one frame here, so the event system must handle both
            // transitions, not just the button's state at the end of the frame.
            ui.Click(c.press);
        } else {
            ui.Press(c.press);
            ui.Release(c.release);
        }
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(EventSystemTest, ObjectsGoneBetweenPressAndReleaseGetNothing) {
    Image("Button", {300, 500}, {200, 100}).gameObject().AddComponent<Recorder>(log);
    ui.Step();
    ui.Press({300, 500});
    // Inactive at the time of the release, the object gets neither the up nor the click, although
    // it took the down.
    canvas.transform().Find("Button")->gameObject().SetActive(false);
    ui.Release({300, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"down Button"}));
    // Active again for the second half. The fresh down in the log shows that the lost release has
    // left the event system able to press it again.
    canvas.transform().Find("Button")->gameObject().SetActive(true);
    log.clear();
    ui.Press({300, 500});
    // The event system has to remember the pressed object from one frame to the next, so a
    // destroyed one must be dropped before the release is delivered.
    ui.scene.Destroy(canvas.transform().Find("Button")->gameObject());
    ui.Release({300, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"down Button"}));
}

TEST_F(EventSystemTest, SelectableShowsItsStateThroughItsTargetTint) {
    using State = engine::Selectable::SelectionState;
    engine::Button& button = MakeButton("Button", {540, 960});
    button.colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    button.colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button.colors.selectedColor = {0.8f, 0.8f, 1.0f, 1};
    // Differs from the pressed colour in alpha alone, so the tint comparison has to take in all
    // four channels to tell the two states apart.
    button.colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    const engine::Graphic& target = *button.TargetGraphic();
    ui.Step();
    struct Row {
        const char* name;
        std::function<void()> act;
        State state;
        engine::Color tint;
    };
    const engine::Color highlighted{0.9f, 0.9f, 0.9f, 1};
    const engine::Color pressed{0.5f, 0.5f, 0.5f, 1};
    const engine::Color selected{0.8f, 0.8f, 1, 1};
    const engine::Color disabled{0.5f, 0.5f, 0.5f, 0.5f};
    const Vec2 on{540, 960};
    const Vec2 off{100, 100};
    // The rows show which state wins. A press beats the hover and the focus that come with it,
    // focus remains once the pointer has left, and being disabled beats both hover and press. The
    // rows run in order: the pointer, the held button and the focus carry over from one to the
    // next.
    const std::vector<Row> rows = {
        {"at rest", [] {}, State::Normal, engine::Color::White()},
        {"mouse over it", [&] { ui.Move(on); }, State::Highlighted, highlighted},
        {"held down on it", [&] { ui.Press(on); }, State::Pressed, pressed},
        {"dragged off while held: the press gave it the focus", [&] { ui.Move(off); }, State::Selected,
         selected},
        {"released elsewhere, focus kept", [&] { ui.Release(off); }, State::Selected, selected},
        {"a press elsewhere takes the focus", [&] { ui.Click(off); }, State::Normal, engine::Color::White()},
        {"not interactable", [&] { button.SetInteractable(false); }, State::Disabled, disabled},
        {"not interactable, hovered", [&] { ui.Move(on); }, State::Disabled, disabled},
        {"not interactable, pressed", [&] { ui.Press(on); }, State::Disabled, disabled},
        {"interactable again, hovered",
         [&] {
             // The press held since the row before ends while the button is still disabled, so it
             // can't turn into a click. The click elsewhere then leaves no focus on the button,
             // and hovering gives Highlighted rather than Selected.
             ui.Release(on);
             button.SetInteractable(true);
             ui.Click(off);
             ui.Move(on);
         },
         State::Highlighted, highlighted},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.act();
        // One more frame lets the tint follow the state the action has set.
        ui.Step();
        EXPECT_EQ(button.CurrentSelectionState(), row.state);
        EXPECT_EQ(target.StateTint(), row.tint);
    }
    EXPECT_TRUE(clicks.empty()) << "no click reached a disabled button, and no release over it did";
}

TEST_F(EventSystemTest, TintFadesOverTheFadeDuration) {
    engine::Button& button = MakeButton("Button", {540, 960});
    button.colors.fadeDuration = 0.1f;
    button.colors.highlightedColor = {0.5f, 0.5f, 0.5f, 1};
    ui.Step();
    ui.Move({540, 960});
    ui.Step(2); // a part of the fade (the move's frame and two more: 3 of 6 frames)
    const float mid = button.TargetGraphic()->StateTint().r;
    EXPECT_GT(mid, 0.55f);
    EXPECT_LT(mid, 0.95f);
    // Nine frames in all, more than the six needed, so the tint must have stopped at its target
    // and not run past it.
    ui.Step(6);
    EXPECT_EQ(button.TargetGraphic()->StateTint(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(EventSystemTest, ClickingADisabledOrInactiveButtonDoesNothing) {
    engine::Button& button = MakeButton("Button", {540, 960});
    ui.Step();
    // This click has to work, or the two that follow would prove nothing.
    ui.Click({540, 960});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Button"}));
    button.SetInteractable(false);
    ui.Click({540, 960});
    // Made interactable again before the component is disabled, so each of the two switches is
    // tested alone.
    button.SetInteractable(true);
    button.SetEnabled(false);
    ui.Click({540, 960});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Button"}));
}

// Four buttons: A, B, C along a row and D under B.
class FocusTest : public EventSystemTest {
protected:
    // A, B and C stand left to right at height 1200 and D lower at 800, so the order of creation
    // and the order of reading agree: A, B, C, D.
    FocusTest() {
        a = &MakeButton("A", {240, 1200});
        b = &MakeButton("B", {540, 1200});
        c = &MakeButton("C", {840, 1200});
        d = &MakeButton("D", {540, 800});
        // The buttons need their places before arrow keys can look for a neighbour.
        ui.Step();
    }
    // No selected object is a normal result, as at the start of each test, so it gets a word of
    // its own instead of a null access.
    std::string Focused() const {
        const engine::GameObject* selected = events.CurrentSelectedGameObject();
        return selected ? selected->Name() : "none";
    }
    // Shift goes up one frame after Tab, so it is still held for the whole frame in which Tab is
    // handled. Letting it go in the same frame could make this read as a plain Tab.
    void ShiftTab() {
        ui.input.Enqueue(engine::InputEvent::KeyDown(engine::Key::LeftShift));
        ui.input.Enqueue(engine::InputEvent::KeyDown(engine::Key::Tab));
        ui.input.Enqueue(engine::InputEvent::KeyUp(engine::Key::Tab));
        ui.Step();
        ui.input.Enqueue(engine::InputEvent::KeyUp(engine::Key::LeftShift));
        ui.Step();
    }
    engine::Button* a = nullptr;
    engine::Button* b = nullptr;
    engine::Button* c = nullptr;
    engine::Button* d = nullptr;
};

TEST_F(FocusTest, TabAndArrowsMoveTheFocusAndEnterClicks) {
    struct Step {
        const char* name;
        std::function<void()> act;
        std::string focused;
    };
    // Each step moves on from the focus the step before left. Right from A must choose B at 300
    // units over C at 600, and Down from D finds nothing and must not wrap, unlike Tab.
    const std::vector<Step> steps = {
        {"Tab with nothing focused takes the first", [&] { ui.Key(engine::Key::Tab); }, "A"},
        {"Tab goes on in order", [&] { ui.Key(engine::Key::Tab); }, "B"},
        {"Shift+Tab goes back", [&] { ShiftTab(); }, "A"},
        {"Shift+Tab wraps to the last", [&] { ShiftTab(); }, "D"},
        {"Tab wraps to the first", [&] { ui.Key(engine::Key::Tab); }, "A"},
        {"Right: the nearest to the right", [&] { ui.Key(engine::Key::Right); }, "B"},
        {"Down: the one below", [&] { ui.Key(engine::Key::Down); }, "D"},
        {"Down again: nothing there, focus stays", [&] { ui.Key(engine::Key::Down); }, "D"},
        {"Up", [&] { ui.Key(engine::Key::Up); }, "B"},
        {"Right", [&] { ui.Key(engine::Key::Right); }, "C"},
        {"Left skips a button that is not interactable",
         [&] {
             // B stays off for the next step as well, so both Left from C and Tab from A have to
             // pass over it.
             b->SetInteractable(false);
             ui.Key(engine::Key::Left);
         },
         "A"},
        {"Tab skips it too", [&] { ui.Key(engine::Key::Tab); }, "C"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(Focused(), step.focused);
    }
    // Focus reached by keys shows the same state as focus given by a press.
    EXPECT_EQ(c->CurrentSelectionState(), engine::Selectable::SelectionState::Selected);
    // Enter goes to the focused button without any pointer, and the list shows that none of the
    // earlier keys clicked.
    ui.Key(engine::Key::Enter);
    EXPECT_EQ(clicks, (std::vector<std::string>{"C"}));
}

TEST_F(FocusTest, AnOpenPopupKeepsTheFocusToItself) {
    engine::Canvas& popupCanvas = ui.AddCanvas("Popup canvas", 10);
    // Covers the whole of the popup canvas, above all four buttons. That puts them out of reach of
    // Tab and the arrows, not only of the pointer.
    engine::UiImage& blocker = ui.AddImage("Blocker", popupCanvas.transform(), {}, {});
    blocker.GetRectTransform()->Stretch();
    engine::Button& ok = MakeButton("OK", {540, 960}, &popupCanvas.transform());
    (void)ok;
    ui.Step();
    // With one button left to choose from, Tab wraps from OK to OK. Repeating it shows that the
    // second and third press don't slip through to A.
    for (int i = 0; i < 3; ++i) {
        ui.Key(engine::Key::Tab);
        EXPECT_EQ(Focused(), "OK");
    }
    ui.Key(engine::Key::Up);
    EXPECT_EQ(Focused(), "OK") << "B lies above, under the blocker";
    // With the popup gone its button can't keep the focus, so the next Tab starts again at the
    // first button below.
    popupCanvas.gameObject().SetActive(false);
    ui.Step();
    ui.Key(engine::Key::Tab);
    EXPECT_EQ(Focused(), "A");
}

// Escape has two outlets: an enabled cancel handler on the focused object, or else the unhandled
// event. The two counters show that one press reaches exactly one of them.
TEST_F(FocusTest, EscapeGoesToTheFocusedHandlerFirstAndOtherwiseIsUnhandled) {
    int unhandled = 0;
    events.OnCancelUnhandled.Subscribe([&] { ++unhandled; });
    // Sits on the same object as button A, so it is found through the focus on A.
    auto& field = a->gameObject().AddComponent<CancelTaker>();

    ui.Key(engine::Key::Escape);
    EXPECT_EQ(unhandled, 1) << "nothing focused";
    ui.Key(engine::Key::Tab); // A, which takes Escape
    ui.Key(engine::Key::Escape);
    EXPECT_EQ(field.cancels, 1);
    EXPECT_EQ(unhandled, 1);
    // Disabling the handler leaves the focus on A, as the next Tab going to B shows. Escape now
    // finds no taker and counts as unhandled.
    field.SetEnabled(false);
    ui.Key(engine::Key::Escape);
    EXPECT_EQ(field.cancels, 1) << "a disabled handler takes nothing";
    EXPECT_EQ(unhandled, 2);
    ui.Key(engine::Key::Tab); // B, a plain button
    ui.Key(engine::Key::Escape);
    EXPECT_EQ(unhandled, 3);
    EXPECT_TRUE(clicks.empty());
}

} // namespace
