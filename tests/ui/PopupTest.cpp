// Popup: what opening and closing do and when, with and without a closing delay, refused closes, and
// a close cut short by deactivating the popup's parent.

#include "ui/Popup.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::Popup;
using engine::LogLevel;

// Plays short scripts of actions on a popup under a parent object and checks the exact sequence of
// what ran. Build makes both objects and adds the listeners, Run performs one action, and the
// hooks, listeners and actions append to one shared notes vector that is compared as a whole.
// Build has to come first, because it sets the pointers that Run uses. The scene is stepped in
// frames of this fixed length, so a closing delay of 0.5 s takes ten steps.
constexpr float kFrame = 0.05f;

// Notes every hook and list it runs, so a row can spell out what happened in which order.
class NotingPopup : public Popup {
public:
    void OnOpen() override { notes->push_back("OnOpen"); }
    void OnClose() override { notes->push_back("OnClose"); }
    // Borrowed from the fixture and set in Build. The hooks use it without a null check, so it
    // must be set before the popup is opened or closed.
    std::vector<std::string>* notes = nullptr;
};

enum class Op { Open, Close, CloseWith, Wait, DeactivateParent, ActivateParent };
// One step of a script. Fields an operation doesn't use keep their empty or zero value, so the
// factories below fill in just what matters.
struct Action {
    Op op;
    std::string callback; // CloseWith: the note its callback writes
    float seconds = 0.0f; // Wait
};
Action Open() {
    return {Op::Open, {}};
}
Action Close() {
    return {Op::Close, {}};
}
// The note appears twice in a full run: CloseWith("a") writes "Close(a)" when the call is made and
// "a" when the popup runs the callback.
Action CloseWith(std::string note) {
    return {Op::CloseWith, std::move(note)};
}
Action Wait(float seconds) {
    return {Op::Wait, {}, seconds};
}
Action DeactivateParent() {
    return {Op::DeactivateParent, {}};
}
Action ActivateParent() {
    return {Op::ActivateParent, {}};
}

class PopupTest : public ::testing::Test {
protected:
    // SetActive comes last, once the delay and the listeners are in place. It sets the starting
    // state directly instead of going through Open, and the rows that start shown expect no
    // opening notes from it.
    void Build(bool showing, float animCloseTime) {
        parent = &scene.CreateGameObject("Canvas");
        auto& object = scene.CreateGameObject("Settings", &parent->transform());
        popup = &object.AddComponent<NotingPopup>();
        popup->notes = &notes;
        popup->animCloseTime = animCloseTime;
        // The notes for hooks and lists differ only in the case of the first letter: "OnOpen" is
        // the virtual hook, "onOpen" this listener list.
        popup->onOpen.AddListener([this] { notes.push_back("onOpen"); });
        popup->onClosed.AddListener([this] { notes.push_back("onClosed"); });
        popup->triggerAnimClose.AddListener([this] { notes.push_back("triggerAnimClose"); });
        popup->EventOnOpen.Subscribe([this] { notes.push_back("EventOnOpen"); });
        popup->EventOnClose.Subscribe([this] { notes.push_back("EventOnClose"); });
        object.SetActive(showing);
    }

    // Each action writes its own note before it acts. What follows it up to the next action's note
    // therefore happened during that action, which tells work done inside Close from work done in
    // a later wait.
    void Run(const Action& action) {
        switch (action.op) {
        case Op::Open:
            notes.push_back("Open");
            popup->Open();
            break;
        case Op::Close:
            notes.push_back("Close");
            popup->Close();
            break;
        case Op::CloseWith:
            notes.push_back("Close(" + action.callback + ")");
            // The callback holds its own copy of the note, because a delayed close runs it during
            // a later Wait and not within this call.
            popup->Close([this, note = action.callback] { notes.push_back(note); });
            break;
        case Op::Wait:
            // Adding 0.5 before the cast rounds to the nearest whole number, so a float slightly
            // below 45 still reads "wait 45cs".
            notes.push_back("wait " + std::to_string(static_cast<int>(action.seconds * 100 + 0.5f)) + "cs");
            // Rounded for the same reason: 0.45 / 0.05 gives 9 steps, even if the division lands
            // just under 9.
            for (int frames = static_cast<int>(action.seconds / kFrame + 0.5f); frames > 0; --frames)
                scene.Step(kFrame);
            break;
        case Op::DeactivateParent:
            notes.push_back("parent off");
            parent->SetActive(false);
            break;
        case Op::ActivateParent:
            notes.push_back("parent on");
            parent->SetActive(true);
            break;
        }
    }

    // Keeps every level other than Info, so an unexpected error fails a row just as an unexpected
    // warning does.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> out;
        for (const engine::LogLine& line : log.Lines()) {
            if (line.level != LogLevel::Info) out.push_back(line.message);
        }
        return out;
    }

    // Declared before the scene, so it is destroyed after it and is still alive while the scene is
    // torn down.
    engine::CapturingLogSink log;
    engine::Scene scene;
    engine::GameObject* parent = nullptr;
    NotingPopup* popup = nullptr;
    std::vector<std::string> notes;
};

TEST_F(PopupTest, OpeningAndClosingRunTheirStepsInOrderAndAtTheirTime) {
    // The order within a finished close: hook, list, event. A callback given to Close comes after
    // all three, while triggerAnimClose runs as soon as the close is accepted, before any delay.
    const std::vector<std::string> closed = {"OnClose", "onClosed", "EventOnClose"};
    const std::vector<std::string> opened = {"OnOpen", "onOpen", "EventOnOpen"};
    // Compared with the logged text in full, so rewording either message in Popup breaks the rows
    // that expect it.
    const std::string hiddenRefusal = "Cannot Close Because Showing = false!";
    const std::string closingRefusal = "Cannot Close Because Closing = true!";
    struct Case {
        std::string what;
        bool startShowing;
        float animCloseTime;
        std::vector<Action> actions;
        std::vector<std::string> notes;
        // The state expected after the last action, not during the script.
        bool showing;
        bool closing;
        std::vector<std::string> warnings;
    };
    auto concat = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (auto& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    // With a delay of 0.5 s, Wait(0.45f) makes nine steps and leaves the popup closing; the tenth
    // hides it. Opening after 0.2 s neither cancels nor restarts the delay, so the remaining 0.3 s
    // still ends in a close.
    const std::vector<Case> cases = {
        {"open a hidden popup", false, 0.5f, {Open()}, concat({{"Open"}, opened}), true, false, {}},
        {"open an open popup runs every step again",
         true,
         0.5f,
         {Open(), Open()},
         concat({{"Open"}, opened, {"Open"}, opened}),
         true,
         false,
         {}},
        {"close without delay finishes before Close returns",
         true,
         0.0f,
         {CloseWith("a")},
         concat({{"Close(a)", "triggerAnimClose"}, closed, {"a"}}),
         false,
         false,
         {}},
        {"a negative delay is no delay",
         true,
         -1.0f,
         {CloseWith("a")},
         concat({{"Close(a)", "triggerAnimClose"}, closed, {"a"}}),
         false,
         false,
         {}},
        {"close with delay hides when the delay ends",
         true,
         0.5f,
         {CloseWith("a"), Wait(0.45f), Wait(0.05f)},
         concat({{"Close(a)", "triggerAnimClose", "wait 45cs", "wait 5cs"}, closed, {"a"}}),
         false,
         false,
         {}},
        {"still closing during the delay",
         true,
         0.5f,
         {CloseWith("a"), Wait(0.45f)},
         {"Close(a)", "triggerAnimClose", "wait 45cs"},
         true,
         true,
         {}},
        {"close twice: the second is refused and its callback never runs",
         true,
         0.5f,
         {CloseWith("a"), CloseWith("b"), Wait(0.5f), Wait(1.0f)},
         concat({{"Close(a)", "triggerAnimClose", "Close(b)", "wait 50cs"}, closed, {"a", "wait 100cs"}}),
         false,
         false,
         {closingRefusal}},
        {"close a hidden popup: refused, callback never runs",
         false,
         0.5f,
         {CloseWith("a"), Wait(1.0f)},
         {"Close(a)", "wait 100cs"},
         false,
         false,
         {hiddenRefusal}},
        {"open during the delay does not stop the close",
         true,
         0.5f,
         {Close(), Wait(0.2f), Open(), Wait(0.3f)},
         concat({{"Close", "triggerAnimClose", "wait 20cs", "Open"}, opened, {"wait 30cs"}, closed}),
         false,
         false,
         {}},
        // The close is cut short: the popup stays shown but is no longer closing, so the next close works.
        {"parent deactivated mid-close, then a new close",
         true,
         0.5f,
         {CloseWith("a"), Wait(0.2f), DeactivateParent(), Wait(1.0f), ActivateParent(), CloseWith("b"),
          Wait(0.5f)},
         concat({{"Close(a)", "triggerAnimClose", "wait 20cs", "parent off", "wait 100cs", "parent on",
                  "Close(b)", "triggerAnimClose", "wait 50cs"},
                 closed,
                 {"b"}}),
         false,
         false,
         {}},
        {"parent deactivated mid-close leaves it open",
         true,
         0.5f,
         {CloseWith("a"), Wait(0.2f), DeactivateParent(), Wait(1.0f), ActivateParent()},
         {"Close(a)", "triggerAnimClose", "wait 20cs", "parent off", "wait 100cs", "parent on"},
         true,
         false,
         {}},
        // Nothing would step a delay under an inactive parent, so such a close finishes at once.
        {"close under an inactive parent finishes at once",
         true,
         0.5f,
         {DeactivateParent(), CloseWith("a")},
         concat({{"parent off", "Close(a)", "triggerAnimClose"}, closed, {"a"}}),
         false,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before Build, so anything noted while building would show up in the comparison
        // too.
        notes.clear();
        log.Clear();
        Build(c.startShowing, c.animCloseTime);
        for (const Action& action : c.actions)
            Run(action);
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(popup->Showing(), c.showing);
        EXPECT_EQ(popup->Closing(), c.closing);
        EXPECT_EQ(Warnings(), c.warnings);
        // The checks are done by now, and notes or log lines from this teardown are dropped when
        // the next row starts. Build then replaces both pointers.
        scene.Destroy(*parent);
        scene.Step(kFrame);
    }
}

TEST_F(PopupTest, ShowingIsTheOwnFlagWhateverTheParent) {
    Build(true, 0.5f);
    parent->SetActive(false);
    EXPECT_TRUE(popup->Showing());
    // Switched off while the parent is off as well, so turning the parent back on must not make
    // the popup count as showing.
    popup->gameObject().SetActive(false);
    parent->SetActive(true);
    EXPECT_FALSE(popup->Showing());
}

TEST_F(PopupTest, OpenMovesThePopupAboveItsSiblings) {
    Build(false, 0.5f);
    scene.CreateGameObject("Below", &parent->transform());
    // The popup was created first and so starts at index 0. Without this check, finding it at
    // index 1 afterwards would not prove that Open moved it past the other object.
    ASSERT_EQ(popup->transform().SiblingIndex(), 0);
    popup->Open();
    EXPECT_EQ(popup->transform().SiblingIndex(), 1);
}

} // namespace
