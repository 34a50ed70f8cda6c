// Each aid answers whether it applied: a table of small boards where it does and where it is
// refused, with the board left exactly as it was on a refusal.

#include "BoardScene.h"
#include "core/AidResult.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using boardtest::BoardScene;
using boardtest::FreshBoard;
using boardtest::Layout;
using decant::AidResult;
using Strings = std::vector<std::string>;

// Adds nothing to BoardScene. The rows borrow its colours, but each one plays on a FreshBoard of
// its own, so no case can affect the next.
class LevelViewAidResultTest : public BoardScene {};

TEST_F(LevelViewAidResultTest, EachAidSaysWhetherItApplied) {
    struct Case {
        std::string what;
        // Brings a fresh board to the moment of the aid.
        std::function<void(FreshBoard&)> prepare;
        // Takes only the board, so the aid is the single action between the state recorded
        // beforehand and the checks.
        std::function<AidResult(decant::LevelView&)> aid;
        AidResult expected;
    };
    const auto undo = [](decant::LevelView& b) { return b.Undo(); };
    const auto shuffle = [](decant::LevelView& b) { return b.ShuffleColor(); };
    const auto diffColor = [](decant::LevelView& b) { return b.EnableAddDiffColor(); };
    const auto addBottle = [](decant::LevelView& b) { return b.AddBottle(); };
    // Mixed, sorted-ish, empty: a pour 0 -> 2 is allowed and the first bottle can be shuffled.
    const auto ready = [this](FreshBoard& f) { f.Start({{{&red, 25}, {&blue, 25}}, {{&blue, 50}}, {}}); };
    // Calls Init without stepping a frame, which leaves the board at the point where aids must
    // answer NotReady.
    const auto notStarted = [this](FreshBoard& f) {
        f.layout = {{{&red, 25}, {&blue, 25}}, {}};
        f.board.Init(); // the bottles exist, control comes two frames later
    };
    // One frame after the two taps the pour is still under way. The lambdas hold ready by copy, so
    // each can be stored in the table on its own.
    const auto pouring = [ready](FreshBoard& f) {
        ready(f);
        f.Taps({0, 2});
        f.Step();
    };
    const auto afterAPour = [ready](FreshBoard& f) {
        ready(f);
        f.Pour(0, 2);
    };
    const std::vector<Case> cases = {
        {"undo after a pour", afterAPour, undo, AidResult::Applied},
        {"undo at the start", ready, undo, AidResult::NothingToUndo},
        {"undo while a pour runs", pouring, undo, AidResult::PourRunning},
        {"undo before the board is ready", notStarted, undo, AidResult::NotReady},
        {"shuffle a mixed bottle", ready, shuffle, AidResult::Applied},
        {"shuffle single colours",
         [this](FreshBoard& f) {
             // No bottle holds two colours, so there is no order to change.
             f.Start({{{&red, 50}}, {{&blue, 25}}, {}});
         },
         shuffle, AidResult::NothingToShuffle},
        {"shuffle while a pour runs", pouring, shuffle, AidResult::PourRunning},
        {"shuffle before the board is ready", notStarted, shuffle, AidResult::NotReady},
        {"different colour, off", ready, diffColor, AidResult::Applied},
        {"different colour, already on",
         [ready](FreshBoard& f) {
             ready(f);
             f.enableDiffColor.SetValue(true);
         },
         diffColor, AidResult::AlreadyEnabled},
        {"different colour, rules allow any colour",
         [ready](FreshBoard& f) {
             // Set before the board starts. With any colour allowed there is nothing left to
             // permit, so the answer is the same as for a switch that is already on.
             f.levelConfig.ruleMustSameColor = false;
             ready(f);
         },
         diffColor, AidResult::AlreadyEnabled},
        {"different colour, no switch",
         [ready](FreshBoard& f) {
             ready(f);
             // Takes the switch away from the board only; the one in the FreshBoard stays and can
             // still be read below.
             f.board.enableDiffColor = nullptr;
         },
         diffColor, AidResult::Unavailable},
        {"extra bottle", ready, addBottle, AidResult::Applied},
        {"extra bottle, second time",
         [ready](FreshBoard& f) {
             ready(f);
             // This first call uses up the extra bottle before the state is recorded, so the call
             // under test must leave the number of bottles as it is.
             f.board.AddBottle();
         },
         addBottle, AidResult::AlreadyAdded},
        {"extra bottle, not offered",
         [ready](FreshBoard& f) {
             // A board that does not offer the bottle answers just like one that has already given
             // it.
             f.board.defaultCanAddBottle = false;
             ready(f);
         },
         addBottle, AidResult::AlreadyAdded},
        {"extra bottle, nothing makes it",
         [ready](FreshBoard& f) {
             ready(f);
             // The extra bottle is made by listeners of this action, so without them the aid has
             // to refuse instead of reporting a bottle that never appears.
             f.board.actionAddBottle.RemoveAllListeners();
         },
         addBottle, AidResult::Unavailable},
        {"extra bottle before the board is ready", notStarted, addBottle, AidResult::NotReady},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshBoard fresh;
        c.prepare(fresh);
        // Recorded after prepare and with no frame stepped before the checks, so any difference
        // comes from the aid, even while a pour is running.
        const Strings before = fresh.AllContents();
        const std::size_t bottlesBefore = fresh.bottles.size();
        const int snapshotsBefore = fresh.board.DataHistory().Count();
        const bool permissionBefore = fresh.enableDiffColor.Value();

        const AidResult result = c.aid(fresh.board);
        EXPECT_EQ(result, c.expected) << decant::AidResultName(result);

        if (decant::IsApplied(c.expected)) {
            // One difference is enough, because the aids act on different things: undo and shuffle
            // on the contents, the extra bottle on the number of bottles, the colour aid on the
            // switch.
            const bool changed = fresh.AllContents() != before || fresh.bottles.size() != bottlesBefore ||
                                 fresh.enableDiffColor.Value() != permissionBefore;
            EXPECT_TRUE(changed) << "an applied aid changes the game";
            continue;
        }
        EXPECT_EQ(fresh.AllContents(), before);
        EXPECT_EQ(fresh.bottles.size(), bottlesBefore);
        // A refused aid must not leave a snapshot behind or use one up, or a later undo would
        // return to the wrong state.
        EXPECT_EQ(fresh.board.DataHistory().Count(), snapshotsBefore);
    }
}

} // namespace
