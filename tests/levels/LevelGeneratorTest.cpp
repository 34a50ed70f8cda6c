// The level progression: the first build, templates by index, completion moving on (also from
// inside the board's own routine), skip, jump, previous, reload, a missing setup, replacing a busy
// board, a board that waits for its preparer, and the saved index across a restart.

#include "LevelProgressScene.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "levels/ILevelPreparer.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::LevelGenerator;
using decant::LevelView;
using levelstest::LevelProgressScene;
using Strings = std::vector<std::string>;

// Most tests begin with StartAt and then read two records: the event notes collected by the scene
// and the saved index. Completing a level means pouring bottle 0 into bottle 1.
class LevelGeneratorTest : public LevelProgressScene {
protected:
    // A generator over the three templates, started at `index`, its first board built.
    LevelGenerator& StartAt(int index) {
        // The index must be set before the step, as the generator reads it when it starts.
        levelIndex.SetValue(index);
        LevelGenerator& generator = MakeGenerator(ThreeTemplates());
        Step();
        // Empties the notes, so a test sees just the events it causes itself.
        TakeEvents();
        return generator;
    }
    static std::string TemplateName(const LevelGenerator& generator) {
        const LevelView* board = generator.CurrentLevel();
        // Gives a readable name when no board is there, so a failed comparison prints it and
        // nothing follows a null pointer.
        return board ? board->gameObject().Name() : "none";
    }
};

// A preparer that keeps its ready call for the test to make, as a check off the frame would later.
class HeldPreparer : public engine::Component, public decant::ILevelPreparer {
public:
    // Returns without calling ready, which leaves the board waiting until a test runs the stored
    // call.
    void Prepare(std::function<void()> ready) override { held = std::move(ready); }
    std::function<void()> held;
};

TEST_F(LevelGeneratorTest, ABoardWaitingForItsPreparerStartsOnlyWhenReadyAndALevelChangeDropsIt) {
    struct Case {
        std::string what;
        std::function<void(LevelGenerator&)> change;
        std::string next; // the template built by the change
    };
    // All cases start at index 1, which has a level on both sides, so previous and next both have
    // somewhere to go.
    const std::vector<Case> cases = {
        {"next", [](LevelGenerator& g) { g.NextLevel(); }, "Level2(Clone)"},
        {"previous", [](LevelGenerator& g) { g.PreviousLevel(); }, "Level0(Clone)"},
        {"reload", [](LevelGenerator& g) { g.ReloadLevel(); }, "Level1(Clone)"},
        {"jump", [](LevelGenerator& g) { g.SetLevel(2); }, "Level2(Clone)"},
    };
    // The three templates, each with a preparer on the board's object.
    std::vector<const levelstest::Template*> held;
    for (const levelstest::Template* plain : ThreeTemplates()) {
        // The new builder runs the plain template's builder and adds the preparer to its root. It
        // keeps a pointer to the plain template, which therefore has to live as long as this one.
        // Growing the list is harmless to such pointers, as it moves the owners and not the
        // templates.
        templates.push_back(std::make_unique<levelstest::Template>(
            plain->Name(), [plain](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
                engine::GameObject& root = plain->GetBuilder()(s, parent);
                root.AddComponent<HeldPreparer>();
                return root;
            }));
        held.push_back(templates.back().get());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        levelIndex.SetValue(1);
        LevelGenerator& generator = MakeGenerator(held);
        Strings loaded;
        // Added before the first step, so a board started too early would be caught as well.
        generator.onLevelLoaded.AddListener(
            [&loaded](decant::ILevelView& level) { loaded.push_back(level.SceneObject().Name()); });
        Step();
        LevelView* first = generator.PreparingLevel();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(generator.CurrentLevel(), nullptr) << "no board on screen while one waits";
        EXPECT_EQ(controller.CurrentLevel(), nullptr);
        Step(3);
        EXPECT_FALSE(first->Initialised()) << "frames go on; the board waits";
        // Copied out because the component that holds it goes away with its board; after the
        // change there is nothing left to read it from.
        const std::function<void()> stale = first->gameObject().GetComponent<HeldPreparer>()->held;
        ASSERT_TRUE(stale);

        // The second board needs a preparer's answer too, so it waits just as the first did.
        c.change(generator);
        LevelView* second = generator.PreparingLevel();
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_EQ(second->gameObject().Name(), c.next);
        // Even a preparer that answers after its board is gone starts nothing.
        stale();
        // The late answer belonged to the first board. It must start neither that one nor the
        // second, which is still waiting for its own.
        EXPECT_EQ(generator.CurrentLevel(), nullptr);
        EXPECT_TRUE(loaded.empty());

        // The start happens inside this call, so the checks below need no step.
        second->gameObject().GetComponent<HeldPreparer>()->held();
        EXPECT_EQ(generator.CurrentLevel(), second);
        EXPECT_EQ(generator.PreparingLevel(), nullptr);
        EXPECT_EQ(loaded, Strings{c.next}) << "only the current level's board is started";
        EXPECT_EQ(controller.CurrentLevel(), second);
        Step(3);
        EXPECT_TRUE(second->Initialised());
        EXPECT_EQ(BoardCount(generator), 1u);
        // The next case makes a new generator on the same controller, so this one has to be gone
        // first.
        scene->Destroy(generator.gameObject());
        Step();
    }
}

TEST_F(LevelGeneratorTest, StartAnnouncesTheGeneratorAndBuildsTheSavedLevelBelowIt) {
    // A save from an earlier run.
    storage.file = decant::test::MemoryDataStorage::Entries{{levelstest::kLevelIndexKey, std::int32_t{1}}};
    Strings loaded;
    LevelGenerator& generator = MakeGenerator(ThreeTemplates());
    // The generator does nothing until the step below, so a listener added now still hears the
    // first board.
    generator.onLevelLoaded.AddListener([&](decant::ILevelView& level) {
        loaded.push_back(level.SceneObject().Name());
        EXPECT_EQ(Bottles(static_cast<LevelView&>(level)).size(), 3u) << "the bottles exist after Init";
    });
    EXPECT_EQ(generator.CurrentLevel(), nullptr) << "nothing before the generator starts";
    EXPECT_EQ(controller.CurrentLevelGenerator(), nullptr);

    Step();
    EXPECT_EQ(controller.CurrentLevelGenerator(), &generator);
    ASSERT_NE(generator.CurrentLevel(), nullptr);
    LevelView& board = *generator.CurrentLevel();
    EXPECT_EQ(loaded, Strings{"Level1(Clone)"});
    EXPECT_EQ(board.transform().Parent(), &generator.transform());
    EXPECT_EQ(controller.CurrentLevel(), &board);
    // After the first frame the board is built, announced and filled with bottles, but it is not
    // initialised before further frames have run. Code that needs a playable board has to wait for
    // those, as the two steps below do.
    EXPECT_FALSE(board.Initialised());
    EXPECT_EQ(levelIndex.Value(), 1);
    EXPECT_TRUE(TakeEvents().empty()) << "starting is no next level";

    Step(2);
    EXPECT_TRUE(board.Initialised());
    EXPECT_EQ(BoardCount(generator), 1u);
}

TEST_F(LevelGeneratorTest, TheIndexPicksItsTemplateAndTheLastServesEveryIndexBeyond) {
    struct Case {
        int index;
        std::string board;
    };
    // The template choice is held within the list at both ends: with three templates, 7 uses
    // number 2 and -3 uses number 0.
    const std::vector<Case> cases = {
        {0, "Level0(Clone)"}, {1, "Level1(Clone)"}, {2, "Level2(Clone)"},
        {3, "Level2(Clone)"}, {7, "Level2(Clone)"}, {-3, "Level0(Clone)"}, // a damaged save
    };
    LevelGenerator& generator = StartAt(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Sets the saved index directly and reloads, because SetLevel would refuse to go back and
        // could not reach -3.
        levelIndex.SetValue(c.index);
        generator.ReloadLevel();
        EXPECT_EQ(TemplateName(generator), c.board);
        EXPECT_EQ(generator.GetLevelTemplate(c.index)->Name() + "(Clone)", c.board);
        // Only the choice of template is limited. The index itself stays as it was, so a player at
        // 7 remains at 7.
        EXPECT_EQ(levelIndex.Value(), c.index);
        Step();
        EXPECT_EQ(BoardCount(generator), 1u) << "the board before is gone";
    }
    EXPECT_TRUE(TakeEvents().empty()) << "a reload is no next level";
}

// The board raises OnLevelCompleted from inside its completion routine, and the next build destroys
// that board there and then; the sanitizers watch the board's memory and its routine frame.
TEST_F(LevelGeneratorTest, ACompletedLevelMovesOnFromInsideTheBoardsOwnRoutine) {
    LevelGenerator& generator = StartAt(0);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // The board must be initialised before the pour, which takes these two frames.
        Step(2);
        // A handle and not a plain pointer, since the board is destroyed during the wait below and
        // the test then has to ask whether it is gone.
        engine::Handle<LevelView> old(generator.CurrentLevel());
        ASSERT_TRUE(old.Get()->Initialised());
        StartPour(*old.Get(), 0, 1);
        // The first event to appear is the move to the next level, so waiting for one means
        // waiting for the completion to run through.
        ASSERT_TRUE(StepUntil([&] { return !TakeEvents().empty(); }));
        EXPECT_TRUE(old.IsGone());
        // The rounds start from index 0 and one completion adds one, so round and index stay
        // equal. The stored value has to follow at once, not at the next save.
        EXPECT_EQ(levelIndex.Value(), round);
        EXPECT_EQ(StoredIndex(), round);
        EXPECT_EQ(controller.CurrentLevel(), generator.CurrentLevel());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Level Completed!"));
        // Without this the message from this round would satisfy the check in the next.
        log.Clear();
        Step();
        EXPECT_EQ(BoardCount(generator), 1u);
    }
    // Three completions lead to index 3, past the three templates, so the last one is used again.
    EXPECT_EQ(TemplateName(generator), "Level2(Clone)");
}

TEST_F(LevelGeneratorTest, WithACompletionHandlerTheNextLevelWaitsForItsContinueAction) {
    LevelGenerator& generator = StartAt(0);
    int handled = 0;
    // With a handler set, completion calls it and does not move on by itself; moving on is left to
    // whoever calls NextLevel.
    generator.levelCompletedHandler = [&](LevelGenerator& g) {
        ++handled;
        EXPECT_EQ(&g, &generator);
    };
    Step(2);
    LevelView* board = generator.CurrentLevel();
    StartPour(*board, 0, 1);
    ASSERT_TRUE(StepUntil([&] { return handled > 0; }));
    // Sixty more frames give a second call, or a move to the next level, time to show up.
    Step(60);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(generator.CurrentLevel(), board) << "the completed level stays until continue";
    EXPECT_EQ(levelIndex.Value(), 0);
    EXPECT_TRUE(TakeEvents().empty());

    generator.NextLevel(); // what the popup's continue runs
    EXPECT_EQ(TakeEvents(), Strings{"Next(1)"});
    EXPECT_EQ(TemplateName(generator), "Level1(Clone)");
}

TEST_F(LevelGeneratorTest, SkipReportsTheSkippedIndexThenTheNextOne) {
    LevelGenerator& generator = StartAt(4);
    generator.SkipLevel();
    // The skip carries the index being left and the next carries the index reached, in that order,
    // so a listener to skips can still tell which level was given up.
    EXPECT_EQ(TakeEvents(), (Strings{"Skip(4)", "Next(5)"}));
    EXPECT_EQ(levelIndex.Value(), 5);
    EXPECT_EQ(StoredIndex(), 5);
}

TEST_F(LevelGeneratorTest, AJumpNeverGoesBackAndAlwaysRebuildsAndReports) {
    struct Case {
        int at, jump, expected;
    };
    // The result is the larger of the two numbers: at 10 a jump to 3 stays at 10, and at 2 a jump
    // to 6 goes to 6. A jump to the current index, 5 to 5, still counts as a jump and builds anew.
    const std::vector<Case> cases = {{10, 3, 10}, {2, 6, 6}, {5, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        LevelGenerator& generator = StartAt(c.at);
        Step(2);
        LevelView* before = generator.CurrentLevel();
        StartPour(*before, 0, 1);
        Step(60); // a pour under way

        generator.SetLevel(c.jump);
        EXPECT_EQ(levelIndex.Value(), c.expected);
        // The event names the index reached, not the one asked for: a jump from 10 to 3 reports
        // Next(10).
        EXPECT_EQ(TakeEvents(), Strings{"Next(" + std::to_string(c.expected) + ")"});
        LevelView* after = generator.CurrentLevel();
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after, before);
        Step(2);
        // Bottle 1 was the target of the interrupted pour. Its starting contents show that nothing
        // of that pour carried over to the new board.
        EXPECT_EQ(AllContents(*after)[1], "Red=>50 Null=>75") << "from its start";
        scene->Destroy(generator.gameObject());
        Step();
    }
}

TEST_F(LevelGeneratorTest, PreviousStepsBackButNeverBelowZeroAndReportsNothing) {
    LevelGenerator& generator = StartAt(2);
    struct Case {
        int index;
        bool rebuilt;
        decant::AidResult result;
    };
    // At the first level there is nothing before it: the board and its moves stay.
    const std::vector<Case> expected = {
        {1, true, decant::AidResult::Applied},
        {0, true, decant::AidResult::Applied},
        {0, false, decant::AidResult::AtFirstLevel},
    };
    for (const Case& c : expected) {
        SCOPED_TRACE(c.index);
        LevelView* before = generator.CurrentLevel();
        EXPECT_EQ(generator.PreviousLevel(), c.result);
        EXPECT_EQ(levelIndex.Value(), c.index);
        EXPECT_EQ(StoredIndex(), c.index);
        // A different pointer means that a new board was built; at the first level it must be the
        // same one.
        EXPECT_EQ(generator.CurrentLevel() != before, c.rebuilt);
        EXPECT_EQ(TemplateName(generator), "Level" + std::to_string(c.index) + "(Clone)");
    }
    // Going back is silent, unlike NextLevel, SkipLevel and SetLevel, so listeners to those events
    // do not hear of it.
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(LevelGeneratorTest, WithoutTemplatesOrIndexEveryOperationLogsAndChangesNothing) {
    struct Case {
        std::string name;
        void (*run)(LevelGenerator&);
    };
    const std::vector<Case> operations = {
        {"NextLevel", [](LevelGenerator& g) { g.NextLevel(); }},
        {"SkipLevel", [](LevelGenerator& g) { g.SkipLevel(); }},
        {"SetLevel", [](LevelGenerator& g) { g.SetLevel(9); }},
        {"PreviousLevel", [](LevelGenerator& g) { g.PreviousLevel(); }},
        {"ReloadLevel", [](LevelGenerator& g) { g.ReloadLevel(); }},
    };
    // Any value other than 0 would do; it lets a reset of the index show as well as a step up or
    // down.
    levelIndex.SetValue(3);
    LevelGenerator& empty = MakeGenerator({});
    LevelGenerator& noIndex = MakeGenerator(ThreeTemplates());
    // Cleared before the step, so the generator already lacks its index when it starts and has to
    // cope with that in its first build.
    noIndex.levelIndex = nullptr;
    Step();
    EXPECT_TRUE(log.ContainsText("GenerateCurrentLevel: No Level Template In levelViews, Nothing Built"));
    EXPECT_TRUE(log.ContainsText("GenerateCurrentLevel: No Level Index Set, Nothing Built"));
    for (LevelGenerator* generator : {&empty, &noIndex}) {
        EXPECT_EQ(generator->CurrentLevel(), nullptr);
        EXPECT_EQ(BoardCount(*generator), 0u);
        for (const Case& c : operations) {
            SCOPED_TRACE(c.name);
            // Cleared for each operation, so the message found below comes from this call and not
            // from an earlier one.
            log.Clear();
            c.run(*generator);
            // Ends where the two messages part, so the same check fits the missing template and
            // the missing index.
            EXPECT_TRUE(log.ContainsText(c.name + ": No Level")) << c.name;
            EXPECT_EQ(generator->CurrentLevel(), nullptr);
            EXPECT_EQ(levelIndex.Value(), 3);
        }
        // The aids among them say so, for the interface's toast.
        EXPECT_EQ(generator->SkipLevel(), decant::AidResult::Unavailable);
        EXPECT_EQ(generator->PreviousLevel(), decant::AidResult::Unavailable);
        EXPECT_EQ(generator->ReloadLevel(), decant::AidResult::Unavailable);
    }
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(controller.CurrentLevel(), nullptr);
}

TEST_F(LevelGeneratorTest, ReplacingABusyBoardEndsItsPoursAndItsCompletionDelay) {
    LevelGenerator& generator = StartAt(0);
    Step(2);
    // Mid-pour: the source is in the air, the target promised its weight.
    StartPour(*generator.CurrentLevel(), 0, 1);
    // Forty frames should bring the pour to its middle. The assertion below confirms it, so a
    // change in timing fails there and does not quietly test an idle board.
    Step(40);
    ASSERT_TRUE(Bottles(*generator.CurrentLevel())[0]->Dropping());
    generator.ReloadLevel();
    // Long enough for a leftover pour to finish, complete the level and raise the index, if the
    // reload had not ended it.
    Step(200);
    EXPECT_EQ(levelIndex.Value(), 0);
    // This is asked of the class and not of one bottle, so a bottle destroyed in mid-pour could
    // leave it true and affect the boards that follow.
    EXPECT_FALSE(decant::BottleView::HaveAnyBottlePickingUp());

    // In the completion delay: the old board's OnLevelCompleted never comes.
    LevelView* board = generator.CurrentLevel();
    ASSERT_TRUE(board->Initialised());
    StartPour(*board, 0, 1);
    // Stops once completion has begun but before it is announced, the short span in which a reload
    // could still be followed by the old board's event.
    ASSERT_TRUE(StepUntil([board] { return board->CompletionStarted(); }));
    generator.ReloadLevel();
    Step(200);
    EXPECT_EQ(levelIndex.Value(), 0);
    EXPECT_TRUE(TakeEvents().empty());
    // The log is not cleared anywhere in this test, so this covers the first reload as well.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Level Completed!"));
}

TEST_F(LevelGeneratorTest, TheSavedIndexSurvivesARestart) {
    LevelGenerator& first = StartAt(0);
    first.NextLevel();
    first.NextLevel();
    // Until this call the index is held by the running storage; the file is what the next run gets
    // to see.
    storage.SaveData(true);
    ASSERT_TRUE(storage.file.has_value());

    // The next run: a fresh scene, a fresh storage over the same file and a fresh saved index.
    scene.reset();
    scene.emplace();
    decant::test::MemoryDataStorage nextRunStorage;
    // Nothing but the file is carried over, so whatever was not written to it is lost, as it would
    // be in a real restart.
    nextRunStorage.file = storage.file;
    decant::SavedDataIntObject nextRunIndex;
    SetUpSaved(nextRunIndex, levelstest::kLevelIndexKey, nextRunStorage);
    LevelGenerator& second = MakeGenerator(ThreeTemplates());
    // MakeGenerator wires the fixture's own index, which still holds 2 from the first run. Left in
    // place, it would let the test pass without reading the file. It has to be replaced before the
    // step, when the generator starts.
    second.levelIndex = &nextRunIndex;
    Step();
    EXPECT_EQ(nextRunIndex.Value(), 2);
    // Two moves from index 0 lead to 2, so the new run opens the third template.
    EXPECT_EQ(TemplateName(second), "Level2(Clone)");
}

} // namespace
