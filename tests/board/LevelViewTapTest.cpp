// The move rules of one tap: what the board does with the selection and the bottles, and what it
// raises, for each kind of bottle and state.

#include "BoardScene.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using boardtest::BoardScene;
using boardtest::Layout;
using decant::BottleView;
using Strings = std::vector<std::string>;

// Taps bottles in chosen situations and checks what one tap does to the selection, the contents,
// the raised events and the log. Most rules sit in one table: each case starts its own board,
// makes some preparing taps, empties the events and the log, and then judges a single tap. The
// remaining tests cover taps during initialisation, the quick finish of running pours, and real
// pointer presses. Frame counts matter throughout, because the same tap means something else while
// a bottle is being lifted, is pouring or is on its way back.
class LevelViewTapTest : public BoardScene {};

// A tap with nothing selected can lift a bottle. With a bottle selected it puts that bottle down,
// pours from it or refuses. The table varies the rules, the lock and the motion under way, and the
// checks after the tap also hold the log and the permission to the events that were raised.
TEST_F(LevelViewTapTest, OneTapLiftsPutsDownPoursOrRefuses) {
    struct Rules {
        bool mustSameColor;
        bool permission; // enableDiffColor before the taps
        bool onlyOne;    // onlyOneBottlePickup
    };
    const Rules rule{true, false, false}, noRule{false, false, false}, permitted{true, true, false},
        onePickup{true, false, true};
    struct Case {
        std::string what;
        Layout layout;
        Rules rules;
        int lock;                // lock target, set after the taps before; -1 for none
        // The steps come between these taps and not after the last one. With {0, 2, 1} B0 is
        // lifted, starts its pour into B2 four frames later, and B1 is lifted four frames after
        // that. The tap under test then finds the first pour still running.
        std::vector<int> before; // taps before the one under test, 4 frames apart, the last one in
                                 // the same frame as the tap under test
        int tap;
        int selectedAfter; // -1 for none
        Strings raised;    // by the tap under test
    };
    const auto R = [this](int w) { return decant::ColorData(&red, w); };
    const auto B = [this](int w) { return decant::ColorData(&blue, w); };
    const Layout mixed = {{R(50)}, {}, {B(50)}};
    const Layout twoReds = {{R(25)}, {R(25)}, {}};
    // On a refusal Unpick names the tapped target and not the lifted source. A full target gives
    // the same list without NotSameColor, since colour is not the reason there.
    const Strings refused = {"NotSameColor", "Unpick(B2)", "Cancel"};
    const Strings pour01 = {"Start(B0,B1)", "StartTransfer"};
    // DiffColor comes before the start of the pour, and only when the colours differ. A pour onto
    // the same colour under the permission raises the plain list, yet still uses the permission
    // up.
    const Strings pour02 = {"DiffColor", "Start(B0,B2)", "StartTransfer"};
    // clang-format off
    const std::vector<Case> cases = {
        {"a tap lifts a bottle", mixed, rule, -1, {}, 0, 0, {"Pickup(B0)"}},
        {"an empty bottle lifts nothing", mixed, rule, -1, {}, 1, -1, {}},
        {"a tap on the lifted bottle puts it down", mixed, rule, -1, {0}, 0, -1, {"Unpick(B0)"}},
        {"a pour onto an empty bottle", mixed, rule, -1, {0}, 1, -1, pour01},
        {"a pour onto the same colour", {{R(50)}, {R(25)}}, rule, -1, {0}, 1, -1, pour01},
        {"another colour is refused under the rule", mixed, rule, -1, {0}, 2, -1, refused},
        {"the permission lets one pour onto another colour", mixed, permitted, -1, {0}, 2, -1, pour02},
        {"a pour onto the same colour uses the permission up", {{R(50)}, {R(25)}}, permitted, -1, {0}, 1, -1, pour01},
        {"without the rule any colour is taken", mixed, noRule, -1, {0}, 2, -1, pour02},
        {"a full target is refused without a colour message", {{R(25), B(75)}, {}, {R(25)}}, rule, -1, {2}, 0, -1,
         {"Unpick(B0)", "Cancel"}},
        {"a full target is refused without the rule too", {{R(50)}, {R(25), B(75)}}, noRule, -1, {0}, 1, -1,
         {"Unpick(B1)", "Cancel"}},
        {"a completed bottle cannot be lifted", {{R(100)}, {B(50)}}, rule, -1, {}, 0, -1, {}},
        {"a completed bottle cannot be a target", {{R(100)}, {R(50)}}, rule, -1, {1}, 0, 1, {}},
        {"the lock ignores other bottles", mixed, rule, 2, {}, 0, -1, {}},
        {"the lock ignores the lifted bottle too", mixed, rule, 0, {0}, 2, 0, {}},
        {"the lock lets its own bottle through", mixed, rule, 2, {0}, 2, -1, refused},
        {"a second source may join a pour of the same colour", twoReds, rule, -1, {0, 2, 1}, 2, -1,
         {"Start(B1,B2)", "StartTransfer"}},
        {"it may join without the rule too", twoReds, noRule, -1, {0, 2, 1}, 2, -1, {"Start(B1,B2)", "StartTransfer"}},
        {"another colour cannot join a running pour, even without the rule", {{R(25)}, {B(25)}, {}}, noRule, -1,
         {0, 2, 1}, 2, -1, refused},
        {"a pouring bottle ignores taps", {{R(25)}, {}, {B(25)}}, rule, -1, {0, 1}, 0, -1, {}},
        {"a receiving bottle is not lifted", {{R(25)}, {R(25)}, {B(25)}}, rule, -1, {0, 1}, 1, -1, {}},
        {"with one pick-up only, a returning bottle blocks lifts", mixed, onePickup, -1, {0, 0}, 2, -1, {}},
        {"with one pick-up only, a pouring bottle blocks lifts", mixed, onePickup, -1, {0, 1}, 2, -1, {}},
        {"with many pick-ups, a returning bottle does not block", mixed, rule, -1, {0, 0}, 2, 2, {"Pickup(B2)"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boardtest::FreshBoard fresh; // every case on a board of its own
        // The rules are set before the level starts, so the preparing taps already run under them.
        fresh.levelConfig.ruleMustSameColor = c.rules.mustSameColor;
        fresh.enableDiffColor.SetValue(c.rules.permission);
        fresh.board.onlyOneBottlePickup = c.rules.onlyOne;
        fresh.Start(c.layout);
        const std::vector<std::string> contentsBefore = fresh.AllContents();
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            if (i > 0) fresh.Step(4);
            fresh.Tap(c.before[i]);
        }
        // Set after the preparing taps, because an earlier lock would swallow those aimed at other
        // bottles.
        if (c.lock >= 0) fresh.board.LockTargetToBottle(&fresh.Bottle(c.lock));
        // Events and log lines of the preparing taps are dropped here, so everything checked below
        // belongs to the one tap.
        fresh.TakeEvents();
        fresh.log.Clear();

        fresh.Tap(c.tap);

        const Strings raised = fresh.TakeNames();
        const auto has = [&raised](const std::string& name) {
            return std::find(raised.begin(), raised.end(), name) != raised.end();
        };
        EXPECT_EQ(fresh.Selected(), c.selectedAfter);
        EXPECT_EQ(raised, c.raised);
        // The log line must appear exactly when the colour refusal is raised. It must be absent
        // when a full target refuses or the tap is ignored.
        EXPECT_EQ(fresh.log.Contains(engine::LogLevel::Info, "Cannot Transfer!"), has("NotSameColor"));
        EXPECT_EQ(fresh.enableDiffColor.Value(), c.rules.permission && !has("StartTransfer"))
            << "a pour start uses the permission up, nothing else does";
        EXPECT_FALSE(fresh.log.ContainsText("Cannot Buff"))
            << "the rules let a pour through that the bottle refused";
        EXPECT_TRUE(fresh.log.ContainsText("Tap ")) << "every tap is logged";
        // Only for cases without preparing taps, as a pour started by those may have changed the
        // contents already. There, a tap that raises nothing must leave every bottle as it was.
        if (c.before.empty() && c.raised.empty()) {
            EXPECT_EQ(fresh.AllContents(), contentsBefore);
        }
    }
}

// Control is switched on two frames after Init. The loop taps once before each of these frames,
// and neither tap may select, lift or count anything.
TEST_F(LevelViewTapTest, TapsBeforeTheEndOfInitialisationAreIgnored) {
    // Calls Init directly instead of Start, because Start would already have waited for the board
    // to become ready.
    layout = {{{&red, 50}}, {}};
    board.Init();
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_FALSE(board.EnableControl());
        Tap(0);
        EXPECT_EQ(Selected(), -1);
        EXPECT_EQ(BottleView::PickingUpCount(), 0);
        Step();
    }
    EXPECT_TRUE(board.EnableControl());
    // The early taps are dropped and not kept for later, or a Pickup would show up here.
    EXPECT_TRUE(TakeEvents().empty());
    Tap(0);
    EXPECT_EQ(TakeNames(), Strings{"Pickup(B0)"});
}

// A tap on a receiving bottle never lifts it. With the option on, it hurries the pours into it;
// with the option off, it does nothing and they run at their usual pace. Both ways must end with
// the same contents, 25 + 25 + 25 = 75.
TEST_F(LevelViewTapTest, TappingAReceivingBottleFinishesThePoursIntoItWhenAllowed) {
    for (const bool allowFast : {true, false}) {
        SCOPED_TRACE(allowFast ? "fast transfer allowed" : "fast transfer not allowed");
        boardtest::FreshBoard fresh;
        fresh.board.allowFastTransfer = allowFast;
        fresh.Start({{{&red, 25}}, {{&red, 25}}, {{&red, 25}}});
        fresh.Taps({0, 2, 1, 2}); // two pours into B2
        // Two pours of 25 are promised to B2 but have not arrived yet, so its contents still show
        // 25.
        ASSERT_EQ(fresh.Bottle(2).AddingWeight(), 50);
        fresh.TakeEvents();

        fresh.Tap(2);
        EXPECT_EQ(fresh.Selected(), -1);
        EXPECT_TRUE(fresh.TakeEvents().empty());
        // One frame is enough for the hurried pours to hand over everything. At the usual pace
        // nothing has arrived by then, so this frame tells the two cases apart.
        fresh.Step();

        const std::vector<engine::LogLine> lines = fresh.log.Lines();
        // One line is logged for each hurried pour, so two are expected when it is allowed.
        const int fastLines =
            static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const engine::LogLine& l) {
                return l.message.starts_with("Trigger Transfer Fast! ");
            }));
        if (allowFast) {
            EXPECT_EQ(fastLines, 2);
            EXPECT_FALSE(fresh.Bottle(2).Receiving());
            EXPECT_EQ(fresh.Contents(2), "Red=>75 Null=>50");
            EXPECT_EQ(fresh.Contents(0), "Null=>125");
        } else {
            EXPECT_EQ(fastLines, 0);
            EXPECT_TRUE(fresh.Bottle(2).Receiving());
            EXPECT_EQ(fresh.Contents(2), "Red=>25 Null=>100");
        }
        EXPECT_TRUE(fresh.Settle());
        EXPECT_EQ(fresh.Contents(2), "Red=>75 Null=>50");
    }
}

// The same lift and pour as with direct taps, but the presses go through the pointer and the touch
// areas, and they must raise the same events.
TEST_F(LevelViewTapTest, PointerPressesOnTheTouchAreasDriveTheBoard) {
    Start({{{&red, 50}}, {}});
    UsePointer();
    Click(0);
    // A press only reaches the board in the next frame, so each click needs a step before its
    // events can be read.
    Step();
    EXPECT_EQ(TakeNames(), Strings{"Pickup(B0)"});
    // Lets the lift finish before the target is pressed.
    Step(16);
    Click(1);
    Step();
    EXPECT_EQ(TakeNames(), (Strings{"Start(B0,B1)", "StartTransfer"}));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Contents(1), "Red=>50 Null=>75");
}

} // namespace
