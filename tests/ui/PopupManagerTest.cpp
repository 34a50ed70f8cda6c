// PopupManager and PopupEvent: the manager's start, popups found by template (a copy made once) or
// by class, one manager per event, a manager that is gone, lookups that find nothing, and Escape's
// CloseTopPopup.

#include "ui/PopupManager.h"

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "ui/Popup.h"
#include "ui/PopupEvent.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace popup_manager_test {

using decant::Popup;
using decant::PopupEvent;
using decant::PopupManager;
using engine::LogLevel;

// A coarse frame: the usual close time of 0.5 s takes 10 of them.
constexpr float kFrame = 0.05f;
// The manager closes its popups at its start, and a hidden one refuses with this warning, so
// counting the warnings shows how many closes were tried on hidden popups.
const std::string kHiddenRefusal = "Cannot Close Because Showing = false!";

// Counts the calls of the two hooks, so a test can tell a popup that was set up once and opened
// twice from two separate popups.
class CountingPopup : public Popup {
public:
    void Init() override { ++inits; }
    void OnOpen() override { ++opens; }
    int inits = 0;
    int opens = 0;
};
// Children built by hand are SettingsPopup and copies of a template are RatePopup, so the class
// alone tells where a popup came from.
class SettingsPopup : public CountingPopup {};
class RatePopup : public CountingPopup {};

// With the defaults, {"Settings"} is a hidden child that takes 0.5 s to close.
struct Child {
    std::string name;
    bool active = false;
    float animCloseTime = 0.5f;
};

// The root is built with a scale of 2, so that a test can see the manager set the copy's scale
// back to 1. builtActive decides whether the copy is already showing when the manager first closes
// it.
engine::PrefabOf<Popup> PopupTemplate(const std::string& name, bool builtActive, float animCloseTime = 0.5f) {
    return engine::PrefabOf<Popup>(
        name,
        [builtActive, animCloseTime](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
            auto& root = scene.CreateGameObject("Rate", parent);
            root.transform().SetLocalScale({2, 2, 2});
            root.AddComponent<RatePopup>().animCloseTime = animCloseTime;
            root.SetActive(builtActive);
            return root;
        });
}

class PopupManagerTest : public ::testing::Test {
protected:
    // Builds the manager on a root whose children are the popups, then lets it start. The start
    // happens as the function returns, so a caller finds the popups already closed, the default
    // open and the warnings logged, without stepping the scene.
    PopupManager& BuildManager(const std::vector<Child>& children, int defaultIndex, PopupEvent* event,
                               const std::string& name = "Popups") {
        // Keeps the manager from starting before its children, defaultPopup and popupEvent are all
        // in place.
        const engine::Scene::ConstructionBatch batch(scene);
        auto& root = scene.CreateGameObject(name);
        std::vector<Popup*> popups;
        for (const Child& child : children) {
            auto& object = scene.CreateGameObject(child.name, &root.transform());
            auto& popup = object.AddComponent<SettingsPopup>();
            popup.animCloseTime = child.animCloseTime;
            object.SetActive(child.active);
            popups.push_back(&popup);
        }
        auto& manager = root.AddComponent<PopupManager>();
        // A negative index means no default popup.
        manager.defaultPopup = defaultIndex >= 0 ? popups[static_cast<std::size_t>(defaultIndex)] : nullptr;
        manager.popupEvent = event;
        return manager;
    }

    void StepSeconds(float seconds) {
        // Adding one half rounds to the nearest whole frame. Without it, a quotient that comes out
        // just under 10 for 0.5 s would be cut to 9 frames and the delay would not end.
        for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames)
            scene.Step(kFrame);
    }

    std::vector<std::string> Names(const std::vector<Popup*>& popups) const {
        std::vector<std::string> out;
        for (const Popup* popup : popups)
            out.push_back(popup->gameObject().Name());
        return out;
    }

    // Picks one level out of the log in the order logged, so a test can compare whole lists and
    // catch extra messages as well as absent ones.
    std::vector<std::string> Messages(LogLevel level) const {
        std::vector<std::string> out;
        for (const engine::LogLine& line : log.Lines()) {
            if (line.level == level) out.push_back(line.message);
        }
        return out;
    }

    // Declared first, so it is already listening when the scene and the managers are made.
    engine::CapturingLogSink log;
    // Shared assets outlive the scene, as in the game.
    PopupEvent popupEvent{"PopupEvent"};
    engine::PrefabOf<Popup> rate = PopupTemplate("Rate", false);
    // Declared last and so destroyed first, while the event and the template its manager may point
    // to still exist.
    engine::Scene scene;
};

TEST_F(PopupManagerTest, AtItsStartItHidesItsPopupsAndOpensTheDefaultOnTop) {
    struct Case {
        std::string what;
        std::vector<Child> children;
        int defaultIndex;
        std::vector<std::string> showingAtStart;
        std::vector<std::string> showingAfterDelay;
        int hiddenRefusals;
    };
    // At the start each child is closed once. Hidden ones refuse, giving 3 warnings in the first
    // row. In the second, the active child accepts and shows on for its delay, leaving 2. In the
    // third, a delay of 0 hides it at once, leaving 1.
    const std::vector<Case> cases = {
        {"three hidden children and a default",
         {{"Settings"}, {"Complete"}, {"Share"}},
         0,
         {"Settings"},
         {"Settings"},
         3},
        {"an active child closes with its delay",
         {{"Settings", true}, {"Complete"}, {"Share"}},
         -1,
         {"Settings"},
         {},
         2},
        {"an active child without delay hides at once", {{"Settings", true, 0.0f}, {"Share"}}, -1, {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        PopupManager& manager = BuildManager(c.children, c.defaultIndex, nullptr);
        // The vector constructor with a count repeats the one message that many times.
        EXPECT_EQ(Messages(LogLevel::Warning), std::vector<std::string>(c.hiddenRefusals, kHiddenRefusal));
        EXPECT_EQ(Names(manager.GetShowingPopup()), c.showingAtStart);
        // The true includes inactive objects; without it the hidden popups would be skipped and
        // their Init not checked.
        for (auto* popup : manager.gameObject().GetComponentsInChildren<CountingPopup>(true))
            EXPECT_EQ(popup->inits, 1);
        if (c.defaultIndex >= 0) {
            // The last sibling is drawn on top, so with three children the default has to move
            // from index 0 to 2.
            EXPECT_EQ(manager.defaultPopup->transform().SiblingIndex(),
                      static_cast<int>(c.children.size()) - 1);
        }
        // Twice the close time, so a close that was accepted has ended, while the default has to
        // be showing still.
        StepSeconds(1.0f);
        EXPECT_EQ(Names(manager.GetShowingPopup()), c.showingAfterDelay);
        // Removes this row's manager and popups before the next row builds its own in the same
        // scene.
        scene.Destroy(manager.gameObject());
        scene.Step(kFrame);
    }
}

TEST_F(PopupManagerTest, ShowPopupTwiceOfANonChildTemplateMakesOneCopyAndOpensItTwice) {
    PopupManager& manager = BuildManager({{"Settings"}}, -1, &popupEvent);
    int showChanges = 0;
    manager.OnPopupShowChanged.Subscribe([&] { ++showChanges; });
    // Drops the refusal logged for the hidden "Settings" child at the start, so only the copy's
    // own warning remains.
    log.Clear();

    popupEvent.ShowPopup(&rate);
    popupEvent.ShowPopup(&rate);

    // The "Settings" child and one copy; a second copy would make 3.
    ASSERT_EQ(manager.transform().ChildCount(), 2);
    engine::Transform* copy = manager.transform().Find("Rate");
    ASSERT_NE(copy, nullptr) << "named exactly like the template";
    auto* popup = copy->gameObject().GetComponent<RatePopup>();
    EXPECT_EQ(popup->inits, 1);
    EXPECT_EQ(popup->opens, 2);
    // The template builds its root at scale 2, so the manager must have set this.
    EXPECT_EQ(copy->LocalScale().x, 1.0f);
    EXPECT_EQ(showChanges, 2);
    // The copy is closed when it is generated, before its first open. A single refusal therefore
    // also shows that the second ShowPopup generated nothing.
    EXPECT_EQ(Messages(LogLevel::Warning), std::vector<std::string>{kHiddenRefusal})
        << "the copy's first close";
    EXPECT_EQ(manager.GetPopup(&rate), popup);

    popupEvent.ClosePopup(&rate);
    EXPECT_TRUE(popup->Closing());
    StepSeconds(0.5f);
    EXPECT_FALSE(popup->Showing());
    // Two opens and one finished close; the refused close of the copy came with no change of its
    // own.
    EXPECT_EQ(showChanges, 3);
    EXPECT_EQ(manager.transform().ChildCount(), 2);
}

// Popups are built inactive: one built active plays its close when it is generated, so the open that
// ShowPopup gives it right after ends when that close's delay does.
TEST_F(PopupManagerTest, APopupOpenedThroughShowPopupIsStillShowingAfterItsCloseTime) {
    struct Case {
        bool builtActive;
        bool showingAfterCloseTime;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.builtActive ? "built active" : "built inactive");
        // A new event for each row, so neither manager finds the event already served.
        PopupEvent event("PopupEvent");
        PopupManager& manager = BuildManager({}, -1, &event);
        const engine::PrefabOf<Popup> prefab = PopupTemplate("Rate", c.builtActive, 0.5f);
        event.ShowPopup(&prefab);
        Popup* popup = manager.GetPopup(&prefab);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->Showing());
        StepSeconds(0.5f);
        // One frame past the 10 of the delay, so the result does not hang on the exact frame at
        // which the close ends.
        scene.Step(kFrame);
        EXPECT_EQ(popup->Showing(), c.showingAfterCloseTime);
        // The manager has to be gone before the event it points to leaves scope at the end of the
        // round.
        scene.Destroy(manager.gameObject());
        scene.Step(kFrame);
    }
}

TEST_F(PopupManagerTest, GetShowingPopupListsAClosingPopupUntilItsDelayEnds) {
    PopupManager& manager = BuildManager({{"Settings"}, {"Share"}, {"Complete"}}, -1, nullptr);
    manager.GetPopup<SettingsPopup>()->Open();
    // All three children are of the same class, and a lookup by class gives only the first, so
    // this one is found by name.
    Popup* share = manager.transform().Find("Share")->gameObject().GetComponent<Popup>();
    share->Open();
    share->Close();
    // 9 frames, one short of the delay: the closing popup is still listed, and the single frame
    // below removes it.
    StepSeconds(0.45f);
    EXPECT_EQ(Names(manager.GetShowingPopup()), (std::vector<std::string>{"Settings", "Share"}));
    StepSeconds(0.05f);
    EXPECT_EQ(Names(manager.GetShowingPopup()), std::vector<std::string>{"Settings"});
}

TEST_F(PopupManagerTest, ASecondManagerOnTheSameEventIsIgnored) {
    // The first manager has started and taken the event by the time the second is built, so the
    // order of these two lines decides which is refused.
    PopupManager& first = BuildManager({}, -1, &popupEvent, "First");
    PopupManager& second = BuildManager({}, -1, &popupEvent, "Second");
    EXPECT_EQ(
        Messages(LogLevel::Error),
        std::vector<std::string>{"Popup manager \"Second\" is ignored: \"First\" already serves this event"});
    EXPECT_EQ(popupEvent.PopupManager.Get(), &first);

    popupEvent.ShowPopup(&rate);
    EXPECT_EQ(first.transform().ChildCount(), 1);
    EXPECT_EQ(second.transform().ChildCount(), 0) << "one ShowPopup opens one copy";
}

// The event outlives the scene: a destroyed manager is gone for it, never reached.
TEST_F(PopupManagerTest, AManagerThatIsGoneServesNothingAndANewOneTakesOver) {
    PopupManager& first = BuildManager({}, -1, &popupEvent, "First");
    scene.Destroy(first.gameObject());
    // Lets the scene carry out the destruction before the event is asked for its manager.
    scene.Step(kFrame);
    EXPECT_TRUE(popupEvent.PopupManager.Get() == nullptr);
    log.Clear();

    // With no manager to serve them, both calls log a warning and do nothing else; no copy is
    // made.
    popupEvent.ShowPopup(&rate);
    popupEvent.ClosePopup(&rate);
    EXPECT_EQ(Messages(LogLevel::Warning),
              (std::vector<std::string>{"No popup manager serves this event: popup \"Rate\" is not shown",
                                        "No popup manager serves this event: popup \"Rate\" is not closed"}));

    PopupManager& next = BuildManager({}, -1, &popupEvent, "Next");
    // The event counts as free once its manager is gone, so the new one is accepted and not
    // refused as a second.
    EXPECT_EQ(popupEvent.PopupManager.Get(), &next);
    popupEvent.ShowPopup(&rate);
    ASSERT_EQ(next.transform().ChildCount(), 1);
    EXPECT_TRUE(next.GetPopup(&rate)->Showing());
}

TEST_F(PopupManagerTest, LookupsThatFindNothingAreLoggedAndSkipped) {
    PopupManager& manager = BuildManager({{"Settings"}}, -1, &popupEvent);
    // A template whose root has no Popup: a copy can be made of it, but the manager has nothing in
    // it to open or close.
    const engine::Prefab bare("Bare", [](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
        auto& root = s.CreateGameObject("Bare", parent);
        root.SetActive(false);
        return root;
    });
    log.Clear();

    popupEvent.ShowPopup(nullptr);
    popupEvent.ShowPopup(&bare);
    popupEvent.ClosePopup(&bare);
    EXPECT_EQ(manager.GetPopup<RatePopup>(), nullptr);
    EXPECT_EQ(manager.GeneratePopup(nullptr), nullptr);

    // In order: the unset template gives one error. Showing "Bare" gives two, one from generating
    // the copy and one from the show. Closing it gives two more, as the lookup tries to generate
    // it again. The lookup by class gives the last, and GeneratePopup(nullptr) logs no error.
    EXPECT_EQ(Messages(LogLevel::Error),
              (std::vector<std::string>{"Cannot show popup \"(unset)\": no popup for that template",
                                        "Popup template \"Bare\" has no Popup on its root",
                                        "Cannot show popup \"Bare\": no popup for that template",
                                        "Popup template \"Bare\" has no Popup on its root",
                                        "No popup for \"Bare\" to close", "Cannot Find PopupRatePopup"}));
    // The step lets the rejected copies be removed before the children are counted.
    scene.Step(kFrame);
    EXPECT_EQ(manager.transform().ChildCount(), 1) << "a copy without a Popup is not kept";
    EXPECT_TRUE(manager.GetShowingPopup().empty());
}

TEST_F(PopupManagerTest, GetPopupOfAClassGivesTheFirstOfThatClass) {
    PopupManager& manager = BuildManager({{"Settings"}, {"Other"}}, -1, nullptr);
    EXPECT_EQ(manager.GetPopup<SettingsPopup>()->gameObject().Name(), "Settings");
    // A base class matches as well, so asking for Popup gives the first popup of whatever class.
    EXPECT_EQ(manager.GetPopup<Popup>()->gameObject().Name(), "Settings");
}

TEST_F(PopupManagerTest, APopupDestroyedOnItsOwnIsDropped) {
    PopupManager& manager = BuildManager({{"Rate"}}, 0, nullptr);
    // The child was not made from this template but is found for it through the shared name
    // "Rate". It is also the default and so is showing, which makes the empty list below mean
    // something.
    Popup* child = manager.GetPopup(&rate);
    ASSERT_NE(child, nullptr);
    scene.Destroy(child->gameObject());
    scene.Step(kFrame);
    EXPECT_TRUE(manager.GetShowingPopup().empty());
    Popup* copy = manager.GetPopup(&rate);
    ASSERT_NE(copy, nullptr);
    // The destroyed child was a SettingsPopup, so finding a RatePopup shows that this one was
    // generated from the template.
    EXPECT_NE(copy->gameObject().GetComponent<RatePopup>(), nullptr) << "a fresh copy of the template";
}

TEST_F(PopupManagerTest, CloseTopPopupClosesTheLastOpenedThatIsNotClosingYet) {
    PopupManager& manager = BuildManager({{"Settings"}, {"Share"}, {"Complete"}}, -1, nullptr);
    auto popup = [&](const char* name) {
        return manager.transform().Find(name)->gameObject().GetComponent<Popup>();
    };
    // Opened against the order in which the children were built, so the first to close must be
    // "Settings" because it was opened last. "Complete" stays hidden and has to be passed over
    // without a refused close.
    popup("Share")->Open();
    popup("Settings")->Open();
    log.Clear();

    EXPECT_TRUE(manager.CloseTopPopup());
    EXPECT_TRUE(popup("Settings")->Closing());
    EXPECT_TRUE(manager.CloseTopPopup()) << "a closing popup is passed over";
    EXPECT_TRUE(popup("Share")->Closing());
    // Both popups are still showing but already closing, so nothing is left to close and the call
    // says so.
    EXPECT_FALSE(manager.CloseTopPopup());
    // No frame has passed between the two closes, so one delay ends both.
    StepSeconds(0.5f);
    EXPECT_TRUE(manager.GetShowingPopup().empty());
    EXPECT_FALSE(manager.CloseTopPopup());
    EXPECT_TRUE(log.Lines().empty()) << "no refused close";
}

} // namespace popup_manager_test
