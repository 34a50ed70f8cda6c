// The level event listener: the triggers of the reached index in array order, then its own list;
// wired to the generator as the game does.

#include "levels/LevelGeneratorEventListener.h"

#include "LevelProgressScene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::LevelGeneratorEventListener;
using Strings = std::vector<std::string>;

// The fixture's triggers are registered as 5, 3, 5. Two share an index and another stands between
// them, so both the matching and the array order can be seen in the event notes.
class LevelGeneratorEventListenerTest : public levelstest::LevelProgressScene {
protected:
    LevelGeneratorEventListenerTest() {
        AddTrigger(5, "A");
        AddTrigger(3, "B");
        AddTrigger(5, "C");
        listener.onNextLevel.AddListener(
            [this](int index) { Note("Listener(" + std::to_string(index) + ")"); });
    }
    void AddTrigger(int index, const std::string& name) {
        decant::TriggerSpecialEvent trigger;
        trigger.levelIndex = index;
        // The name is captured by copy because the action runs long after AddTrigger has returned.
        trigger.action.AddListener([this, name] { Note(name); });
        listener.triggers.push_back(std::move(trigger));
    }
    LevelGeneratorEventListener listener{"LevelGeneratorEventListener"};
};

TEST_F(LevelGeneratorEventListenerTest, RunsTheTriggersOfTheIndexInOrderBeforeItsOwnList) {
    struct Case {
        int index;
        Strings expected;
    };
    const std::vector<Case> cases = {
        {5, {"A", "C", "Listener(5)"}},
        {3, {"B", "Listener(3)"}},
        {4, {"Listener(4)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        listener.TriggerNextLevel(c.index);
        // Taking the events also empties the list, so a case sees its own notes and none from the
        // case before.
        EXPECT_EQ(TakeEvents(), c.expected);
    }
}

TEST_F(LevelGeneratorEventListenerTest, FollowsTheGeneratorsNextLevel) {
    // One below the index of triggers A and C, so a single skip reaches them.
    levelIndex.SetValue(4);
    decant::LevelGenerator& generator = MakeGenerator(ThreeTemplates());
    generator.onNextLevel.AddListener([this](int index) { listener.TriggerNextLevel(index); });
    Step();
    TakeEvents();
    generator.SkipLevel();
    // The fixture's own notes, Skip and Next, come first, since its listeners were added when the
    // generator was made, before the one that forwards to this listener.
    EXPECT_EQ(TakeEvents(), (Strings{"Skip(4)", "Next(5)", "A", "C", "Listener(5)"}));
}

} // namespace
