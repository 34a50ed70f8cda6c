// SavedIntObjectView and SavedBoolObjectView: what they hand their lists at enable and at each
// change while enabled, a sum that would overflow 32 bits, and a view without a target.

#include "data/SavedDataBoolObject.h"
#include "data/SavedDataIntObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "ui/SavedBoolObjectView.h"
#include "ui/SavedIntObjectView.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using decant::SavedBoolObjectView;
using decant::SavedDataBoolObject;
using decant::SavedDataIntObject;
using decant::SavedIntObjectView;

// The ends of the 32-bit range. The sums in the first test pass them by as little as one and by as
// much as the whole range.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Both targets are declared before the scene, so the scene and the views in it are destroyed
// first, while the objects their target pointers name still exist. Each listener adds a line to
// notes, so a test can compare what ran, with which value and in which order, in one comparison.
class SavedObjectViewTest : public ::testing::Test {
protected:
    // The batch lasts until the function returns, which holds back the view's enabling until
    // target, delta and listeners are set. Without it the view would be enabled with no target,
    // and the notes the tests expect right after this call would be missing.
    SavedIntObjectView& MakeIntView(std::int32_t delta) {
        const engine::Scene::ConstructionBatch batch(scene);
        auto& view = scene.CreateGameObject("Level").AddComponent<SavedIntObjectView>();
        view.target = &level;
        view.delta = delta;
        // The prefix tells the two lists apart, so comparing notes also checks that the integer
        // list runs before the text list.
        view.updateIntCallBack.AddListener(
            [this](std::int32_t v) { notes.push_back("int:" + std::to_string(v)); });
        view.updateStringCallBack.AddListener(
            [this](const std::string& text) { notes.push_back("text:" + text); });
        return view;
    }
    // Works like MakeIntView: the view is enabled when the batch ends, so the first notes are
    // already there when the caller gets the reference.
    SavedBoolObjectView& MakeBoolView() {
        const engine::Scene::ConstructionBatch batch(scene);
        auto& view = scene.CreateGameObject("Sound").AddComponent<SavedBoolObjectView>();
        view.target = &sound;
        view.updateBoolCallBack.AddListener(
            [this](bool v) { notes.push_back(v ? "bool:true" : "bool:false"); });
        view.updateBoolCallBackNegative.AddListener(
            [this](bool v) { notes.push_back(v ? "negative:true" : "negative:false"); });
        view.updateActive.AddListener([this] { notes.push_back("active"); });
        view.updateInActive.AddListener([this] { notes.push_back("inactive"); });
        return view;
    }

    engine::CapturingLogSink log;
    SavedDataIntObject level;
    SavedDataBoolObject sound;
    engine::Scene scene;
    std::vector<std::string> notes;
};

TEST_F(SavedObjectViewTest, AnIntViewShowsTheValuePlusDeltaHeldToThe32BitRange) {
    struct Case {
        std::int32_t value;
        std::int32_t delta;
        std::string shown;
    };
    // The table covers both ends and their neighbours. kMin + kMax is -1, inside the range, so it
    // must come out exact, and kMax - 1 + 1 lands on the limit without passing it.
    const std::vector<Case> cases = {
        {4, 1, "5"},
        {0, -3, "-3"},
        {kMax, 1, "2147483647"}, // INT_MAX + 1
        {kMax, kMax, "2147483647"},
        {kMin, -1, "-2147483648"},
        {kMin, kMax, "-1"},
        {kMax - 1, 1, "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " + " + std::to_string(c.delta));
        notes.clear();
        // The value is set before the view exists, so the two notes checked below come from
        // enabling and not from a change.
        level.SetValue(c.value);
        SavedIntObjectView& view = MakeIntView(c.delta);
        EXPECT_EQ(notes, (std::vector<std::string>{"int:" + c.shown, "text:" + c.shown}));
        // No Step runs between passes, so the view has to stop following at once: a note from it
        // at the next SetValue would make the next case's list too long.
        scene.Destroy(view.gameObject());
    }
}

// With a delta of 1, the value 4 gives 5 at enable and 6 gives 7 as a change. The 9 set while
// disabled leaves no note, and enabling again shows 9 + 1 = 10.
TEST_F(SavedObjectViewTest, AnIntViewFollowsItsTargetOnlyWhileEnabled) {
    level.SetValue(4);
    SavedIntObjectView& view = MakeIntView(1);
    level.SetValue(6);
    view.SetEnabled(false);
    level.SetValue(9);
    EXPECT_EQ(notes, (std::vector<std::string>{"int:5", "text:5", "int:7", "text:7"}));
    notes.clear();
    view.SetEnabled(true);
    EXPECT_EQ(notes, (std::vector<std::string>{"int:10", "text:10"})) << "refreshed at enable";
}

TEST_F(SavedObjectViewTest, ABoolViewRunsTheValueItsNegationAndTheListOfTheState) {
    struct Case {
        bool value;
        std::vector<std::string> notes;
    };
    const std::vector<Case> cases = {
        {true, {"bool:true", "negative:false", "active"}},
        {false, {"bool:false", "negative:true", "inactive"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        sound.SetValue(c.value);
        // Clearing after SetValue and before the view is made leaves just the notes of enabling
        // for the first check.
        notes.clear();
        SavedBoolObjectView& view = MakeBoolView();
        EXPECT_EQ(notes, c.notes) << "at enable";
        notes.clear();
        // Going to the opposite value and back makes two changes of three notes each, hence six.
        // The last three belong to the return to c.value and must equal what enabling gave.
        sound.SetValue(!c.value);
        sound.SetValue(c.value);
        EXPECT_EQ(notes.size(), 6u);
        EXPECT_EQ(std::vector<std::string>(notes.begin() + 3, notes.end()), c.notes) << "at each change";
        scene.Destroy(view.gameObject());
    }
}

TEST_F(SavedObjectViewTest, ABoolViewStopsFollowingWhenDisabled) {
    SavedBoolObjectView& view = MakeBoolView();
    // Switches off the whole game object, where the integer test disables the component. Clearing
    // afterwards means that a note found at the end can come from nothing but SetValue.
    view.gameObject().SetActive(false);
    notes.clear();
    sound.SetValue(true);
    EXPECT_TRUE(notes.empty());
}

TEST_F(SavedObjectViewTest, AViewWithoutATargetSaysSoAndShowsNothing) {
    auto& object = scene.CreateGameObject("Counter");
    // The object is inactive while the views are added, so they are not enabled before their
    // listeners are attached.
    object.SetActive(false);
    auto& intView = object.AddComponent<SavedIntObjectView>();
    auto& boolView = object.AddComponent<SavedBoolObjectView>();
    intView.updateIntCallBack.AddListener([this](std::int32_t) { notes.push_back("int"); });
    boolView.updateActive.AddListener([this] { notes.push_back("active"); });
    boolView.updateInActive.AddListener([this] { notes.push_back("inactive"); });
    // Two paths are tried without a target: a direct UpdateView while inactive, then the enabling
    // caused by SetActive. Neither may reach a listener.
    intView.UpdateView();
    boolView.UpdateView();
    object.SetActive(true);
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SavedIntObjectView has no target: nothing to show"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SavedBoolObjectView has no target: nothing to show"));
}

} // namespace
