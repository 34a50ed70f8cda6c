// The procedural level builder: bottle counts, the deal, the shuffle, the kept levels, the
// acceptance hook (in place, and off the frame when the level is prepared) and the authored values
// it cannot use.

#include "levels/AutoGenerateBottle.h"

#include "BuilderScene.h"
#include "support/UntilStopped.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>

namespace {

using builderstest::BuilderScene;
using builderstest::kTemplatePosition;
using decant::AutoGenerateBottle;
using decant::BottlesData;
using engine::LogLevel;
using Texts = std::vector<std::string>;

// Drives the level builder on a board in a scene and compares its deals with fixed texts, with
// sums, or with a second deal. The tests reach the builder in three ways: GetBottlesData returns a
// deal without making bottles, Init also makes them, and Prepare has the deal checked on another
// thread and calls back when Init may run. The kept levels and the source of draws are static and
// so shared between builders, which is why tests that need repeatable deals set the draws first.
// Builders added to one board leave their bottles side by side, so later builds are compared from
// the previous bottle count onwards.
class AutoGenerateBottleTest : public BuilderScene {
protected:
    // A level kept by an earlier test would be built again in place of a new deal, so the
    // dictionary is emptied before the test and also after it, for whatever runs next in the same
    // process.
    AutoGenerateBottleTest() { AutoGenerateBottle::ResetMemorySavedDictForTests(); }
    ~AutoGenerateBottleTest() override { AutoGenerateBottle::ResetMemorySavedDictForTests(); }

    // A builder on the board, wired to the board's `init` list.
    AutoGenerateBottle& AddBuilder(std::vector<int> manual = {}, std::vector<int> loop = {6}) {
        // Each call adds one more builder to the same board object and one more listener, so
        // board.Init() would run every builder added so far. Tests with several builders call Init
        // on the one they mean.
        auto& builder = boardObject.AddComponent<AutoGenerateBottle>();
        builder.levelIndex = &levelIndex;
        builder.bottlesGenerator = &generator;
        builder.bottleConfig = &config;
        builder.colorObjects = palette;
        builder.bottleCountManual = std::move(manual);
        builder.bottleCountLoop = std::move(loop);
        // The capture refers to the component itself and not to the local name, so it stays valid
        // after this function returns, for as long as the component lives.
        board.init.AddListener([&builder] { builder.Init(); });
        return builder;
    }
    // Every shuffle leaves its list as it was, so the deal is seen before its shuffle.
    static void KeepDealtOrder() {
        // Stays in force for later deals until another source is set or ResetForTests puts the
        // seeded draws back.
        decant::ListUtilities::SetDrawSourceForTests([](int count) { return count - 1; });
    }
    // Per colour name, its total weight over all bottles.
    static std::map<std::string, int> ColourTotals(const BottlesData& data) {
        // Totals are kept by name, so two colour objects with the same name would be counted as
        // one.
        std::map<std::string, int> totals;
        for (const auto& bottle : data) {
            for (const auto& layer : bottle)
                totals[layer.colorObject->Name()] += layer.weight;
        }
        return totals;
    }
    // The layers of each bottle in a fixed order, to compare deals whatever their shuffles did.
    static std::vector<Texts> Sorted(const BottlesData& data) {
        // Only the layers are sorted and the bottles keep their places, so a piece that moved to
        // another bottle still shows as a difference.
        std::vector<Texts> bottles;
        for (const auto& bottle : data) {
            Texts layers;
            for (const auto& layer : bottle)
                layers.push_back(layer.ToString());
            std::ranges::sort(layers);
            bottles.push_back(layers);
        }
        return bottles;
    }
};

TEST_F(AutoGenerateBottleTest, BottleCountsComeFromTheManualTableThenCycleThroughTheLoop) {
    auto& builder = AddBuilder({4, 5}, {6, 7});
    struct Case {
        int level, bottles;
    };
    // Levels past the table of two start the loop at its first entry: level 3 takes entry (3 - 2)
    // % 2 = 1, which is 7, and level 100 takes entry 98 % 2 = 0, which is 6. A negative level
    // counts as level 0.
    for (const Case c :
         std::vector<Case>{{0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 6}, {5, 7}, {100, 6}, {-1, 4}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(builder.GetBottleCount(c.level), c.bottles);
        EXPECT_EQ(builder.GetColorCount(c.level), c.bottles - 2);
    }
    // Without a manual table the loop starts at level 0, so level 3 takes entry 3 % 2 = 1.
    builder.bottleCountManual.clear();
    EXPECT_EQ(builder.GetBottleCount(0), 6);
    EXPECT_EQ(builder.GetBottleCount(3), 7);
}

TEST(AutoGenerateBigPartsTest, EveryThirdBottleAllowsAHalfBottlePieceAndTheFirstFiveLevelsOneMore) {
    struct Case {
        int bottles, level, bigParts;
    };
    // The count is the bottles divided by 3, rounded down, plus 1 below level 5: 14 bottles give
    // 4, and 5 at level 0. Levels 4 and 5 stand on the two sides of that limit, and two bottles at
    // level 3 give 0 + 1.
    const std::vector<Case> cases = {{3, 0, 2}, {3, 7, 1},  {5, 4, 2},  {5, 5, 1}, {6, 4, 3},
                                     {6, 5, 2}, {14, 0, 5}, {14, 9, 4}, {2, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bottles << " bottles at level " << c.level);
        EXPECT_EQ(AutoGenerateBottle::GetBigPartCount(c.bottles, c.level), c.bigParts);
    }
}

TEST_F(AutoGenerateBottleTest, TheDealSpreadsEachColourOverConsecutiveBottles) {
    KeepDealtOrder();
    auto& builder = AddBuilder();
    struct Case {
        std::string what;
        int bottles, level;
        Texts dealt; // bottom first
    };
    // Pieces go round the bottles to be filled, each colour going on where the last one stopped,
    // and full bottles are passed over. At level 5 red is two halves in bottles 1 and 2, then blue
    // and green give a quarter to each of the four. Bottles 1 and 2 are now full, so the four
    // yellow quarters land in 3, 4, 3, 4, and two quarters of one colour in a bottle show as one
    // layer of 50.
    const std::vector<Case> cases = {
        {"six bottles at level 3: three big pieces",
         6,
         3,
         {"Red=>50 Blue=>25 Green=>25", "Red=>50 Green=>25 Yellow=>25", "Blue=>50 Green=>25 Yellow=>25",
          "Blue=>25 Green=>25 Yellow=>50", "", ""}},
        {"level 4 deals like level 3",
         6,
         4,
         {"Red=>50 Blue=>25 Green=>25", "Red=>50 Green=>25 Yellow=>25", "Blue=>50 Green=>25 Yellow=>25",
          "Blue=>25 Green=>25 Yellow=>50", "", ""}},
        {"six bottles at level 5: one big piece fewer",
         6,
         5,
         {"Red=>50 Blue=>25 Green=>25", "Red=>50 Blue=>25 Green=>25", "Blue=>25 Green=>25 Yellow=>50",
          "Blue=>25 Green=>25 Yellow=>50", "", ""}},
        {"six bottles at level 7",
         6,
         7,
         {"Red=>50 Blue=>25 Green=>25", "Red=>50 Blue=>25 Green=>25", "Blue=>25 Green=>25 Yellow=>50",
          "Blue=>25 Green=>25 Yellow=>50", "", ""}},
        {"three bottles at level 7: one colour over two bottles", 3, 7, {"Red=>75", "Red=>25", ""}},
        {"three bottles at level 3: halves", 3, 3, {"Red=>50", "Red=>50", ""}},
        {"four bottles: two colours, two empty bottles",
         4,
         9,
         {"Red=>75 Blue=>25", "Red=>25 Blue=>75", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fills the manual table up to and including this level, so the count is read from the
        // table and the loop plays no part.
        builder.bottleCountManual.assign(static_cast<std::size_t>(c.level + 1), c.bottles);
        EXPECT_EQ(Text(builder.GetBottlesData(c.level)), c.dealt);
    }
}

TEST_F(AutoGenerateBottleTest, EveryFilledBottleHoldsExactlyOneFullBottleAndEveryColourAddsUpToOne) {
    auto& builder = AddBuilder();
    // Enough colours that none is used twice.
    std::vector<std::unique_ptr<decant::ColorObject>> many;
    // The builder holds plain pointers to the colours, so each one is allocated by itself: its
    // address stays the same when the vector grows. At most 21 - 2 = 19 colours are needed, one
    // fewer than there are.
    builder.colorObjects.clear();
    for (int i = 0; i < 20; ++i) {
        many.push_back(std::make_unique<decant::ColorObject>("C" + std::to_string(i)));
        builder.colorObjects.push_back(many.back().get());
    }

    for (const int fullWeight : {100, 40, 8}) {
        // The builder points at this config, so the new weight applies from its next deal. The
        // three weights give quarters of 25, 10 and 2.
        config.fullWeight = fullWeight;
        for (int bottles = 3; bottles <= 21; ++bottles) {
            for (const int level : {0, 4, 5, 12}) {
                SCOPED_TRACE(::testing::Message()
                             << fullWeight << " full, " << bottles << " bottles, level " << level);
                builder.bottleCountManual.assign(static_cast<std::size_t>(level + 1), bottles);
                const BottlesData data = builder.GetBottlesData(level);
                ASSERT_EQ(data.size(), static_cast<std::size_t>(bottles));
                // Three bottles share one colour between the first two.
                const int filled = bottles == 3 ? 2 : bottles - 2;
                std::vector<int> sums;
                for (const auto& bottle : data) {
                    int sum = 0;
                    for (const auto& layer : bottle) {
                        // Pieces are whole quarters, and joined pieces are multiples of them: with
                        // 40 as the full weight, a layer weighs 10, 20, 30 or 40.
                        EXPECT_EQ(layer.weight % (fullWeight / 4), 0);
                        EXPECT_GT(layer.weight, 0);
                        sum += layer.weight;
                    }
                    sums.push_back(sum);
                }
                // The filled bottles come first and the empty ones last: six bottles of 100 give
                // 100, 100, 100, 100, 0, 0.
                std::vector<int> expected(static_cast<std::size_t>(bottles), 0);
                std::fill_n(expected.begin(), filled, fullWeight);
                // With a single colour there is only one bottle's worth of liquid for two bottles,
                // such as 75 and 25, so neither is full and only their sum is fixed.
                if (bottles == 3) {
                    EXPECT_EQ(sums[0] + sums[1], fullWeight);
                    EXPECT_GT(sums[1], 0);
                    EXPECT_EQ(sums[2], 0);
                } else {
                    EXPECT_EQ(sums, expected);
                }
                const auto totals = ColourTotals(data);
                EXPECT_EQ(totals.size(), static_cast<std::size_t>(std::max(bottles - 2, 1)));
                for (const auto& [name, total] : totals)
                    EXPECT_EQ(total, fullWeight) << name;
            }
        }
    }
    // Looked at once after all the loops: none of the deals above may have left out a colour for
    // lack of room.
    EXPECT_FALSE(log.ContainsText("no room"));
}

TEST_F(AutoGenerateBottleTest, TheShuffleOnlyReordersThePiecesInsideEachBottle) {
    auto& builder = AddBuilder({}, {8});
    // Fixes the draws, so that the comparison below does not depend on what was drawn before this
    // test.
    decant::ListUtilities::ResetForTests(3);
    const BottlesData shuffled = builder.GetBottlesData(9);
    KeepDealtOrder();
    // GetBottlesData deals again on each call, even for the same level; with the shuffle held
    // still, this gives the pieces in the order they were dealt.
    const BottlesData dealt = builder.GetBottlesData(9);

    EXPECT_EQ(Sorted(shuffled), Sorted(dealt));
    // Guards against a shuffle that does nothing, which the sorted comparison alone would let
    // pass. It relies on seed 3 changing the order in at least one bottle.
    EXPECT_NE(Text(shuffled), Text(dealt));

    // The same seed deals the same level.
    decant::ListUtilities::ResetForTests(3);
    EXPECT_EQ(Text(builder.GetBottlesData(9)), Text(shuffled));
}

TEST_F(AutoGenerateBottleTest, InitMakesTheBottlesAndTheLayoutPlacesThemInTheNextFrame) {
    KeepDealtOrder();
    AddBuilder({}, {6});
    // With an empty manual table and a loop of one entry, any level has six bottles; level 7 is
    // past the first five, so there are two big pieces and not three.
    levelIndex.SetValue(7);
    board.Init();

    ASSERT_EQ(Bottles().size(), 6u);
    EXPECT_EQ(DefaultsOfBottles(),
              (Texts{"Red=>50 Blue=>25 Green=>25", "Red=>50 Blue=>25 Green=>25",
                     "Blue=>25 Green=>25 Yellow=>50", "Blue=>25 Green=>25 Yellow=>50", "", ""}));
    // No names of its own, and no placement yet.
    EXPECT_EQ(NamesOfBottles(), Texts(6, "Bottle(Clone)"));
    for (const decant::BottleView* bottle : Bottles())
        EXPECT_EQ(bottle->transform().LocalPosition(), kTemplatePosition);

    Step(2);
    ASSERT_TRUE(board.Initialised());
    // Six bottles 1.5 apart span 5 * 1.5 = 7.5, which centred on 0 runs from -3.75 to 3.75.
    EXPECT_EQ(Bottles()[0]->DefaultPosition(), (engine::Vec3{-3.75f, 0, 0}));
    EXPECT_EQ(Bottles()[5]->DefaultPosition(), (engine::Vec3{3.75f, 0, 0}));
    // The default layers hold only the liquid; once the board is initialised, the free room above
    // it appears as a Null layer of 25.
    EXPECT_EQ(Text(Bottles()[2]->CurrentColorsData()), "Blue=>25 Green=>25 Yellow=>50 Null=>25");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "===BottleCount:6==="));
}

TEST_F(AutoGenerateBottleTest, ALevelIsDealtOnEveryBuildButOnlyTheFirstDealIsPlayedInARun) {
    levelIndex.SetValue(9);
    // Init is called directly and not through the board, so that only this builder runs.
    AddBuilder({}, {8}).Init();
    const Texts first = DefaultsOfBottles();
    ASSERT_EQ(first.size(), 8u);
    ASSERT_EQ(AutoGenerateBottle::MemorySavedDict().count(9), 1u);
    EXPECT_EQ(Text(AutoGenerateBottle::MemorySavedDict().at(9)), first);

    // The next template of the run, with other draws: the same bottles, though the draws are made.
    int draws = 0;
    // Draws that are always 0 would lead to another deal, so equal bottles show that the kept
    // level was used. The counter shows that the draws were made all the same, which keeps later
    // draws in step whether or not a level is kept.
    decant::ListUtilities::SetDrawSourceForTests([&draws](int) {
        ++draws;
        return 0;
    });
    auto& again = AddBuilder({}, {8});
    const std::size_t before = Bottles().size();
    again.Init();
    const Texts all = DefaultsOfBottles();
    // The bottles of the first builder are still on the board, so only those made since `before`
    // are compared.
    EXPECT_EQ(Texts(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), first);
    EXPECT_GT(draws, 0);

    // After a restart the index is dealt afresh.
    AutoGenerateBottle::ResetMemorySavedDictForTests();
    const std::size_t count = Bottles().size();
    AddBuilder({}, {8}).Init();
    EXPECT_EQ(Bottles().size(), count + 8);
    // The source that always draws 0 is still in force, which makes this deal differ from the
    // first one.
    EXPECT_NE(Text(AutoGenerateBottle::MemorySavedDict().at(9)), first);
}

TEST_F(AutoGenerateBottleTest, ARefusedDealIsDealtAgainFromTheSameDrawsAndOnlyTheAcceptedOneIsKept) {
    const auto build = [this](std::vector<BottlesData>& offered) {
        // The seed and the empty dictionary give both runs the same start. Without the reset, the
        // second run would find level 9 kept and offer nothing.
        decant::ListUtilities::ResetForTests(5);
        AutoGenerateBottle::ResetMemorySavedDictForTests();
        auto& builder = AddBuilder({}, {8});
        builder.acceptLevel = [&offered](const BottlesData& data, std::stop_token) {
            offered.push_back(data);
            // Refuses the first two deals and accepts the third, so the build must stop at exactly
            // three offers.
            return offered.size() == 3;
        };
        levelIndex.SetValue(9);
        const std::size_t before = Bottles().size();
        builder.Init();
        const Texts all = DefaultsOfBottles();
        return Texts(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    };
    std::vector<BottlesData> offered;
    const Texts built = build(offered);
    ASSERT_EQ(offered.size(), 3u);
    // The draws go on from one deal to the next; if they started over, each new attempt would
    // repeat the refused deal.
    EXPECT_NE(Text(offered[0]), Text(offered[1]));
    EXPECT_EQ(built, Text(offered[2]));
    EXPECT_EQ(Text(AutoGenerateBottle::MemorySavedDict().at(9)), built);

    // The same seed goes through the same deals.
    std::vector<BottlesData> offeredAgain;
    EXPECT_EQ(build(offeredAgain), built);
    ASSERT_EQ(offeredAgain.size(), 3u);
    EXPECT_EQ(Text(offeredAgain[0]), Text(offered[0]));

    // A kept level is not offered again.
    auto& later = AddBuilder({}, {8});
    int asked = 0;
    later.acceptLevel = [&asked](const BottlesData&, std::stop_token) {
        ++asked;
        // This check would refuse any deal, so the unchanged bottles and the count of 0 both show
        // that it is not asked about a kept level.
        return false;
    };
    const std::size_t before = Bottles().size();
    later.Init();
    const Texts all = DefaultsOfBottles();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Texts(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), built);
}

TEST_F(AutoGenerateBottleTest, WhenEveryDealIsRefusedTheLastOneIsPlayedWithAWarningAndNotKept) {
    auto& builder = AddBuilder({}, {8});
    std::vector<BottlesData> offered;
    builder.acceptLevel = [&offered](const BottlesData& data, std::stop_token) {
        offered.push_back(data);
        return false;
    };
    levelIndex.SetValue(9);
    builder.Init();
    // The limit comes from the constant, but the warning expected below spells out 32, so the two
    // have to change together.
    ASSERT_EQ(offered.size(), static_cast<std::size_t>(AutoGenerateBottle::kMaxDealAttempts));
    EXPECT_EQ(DefaultsOfBottles(), Text(offered.back()));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Level 9: all 32 deals were refused; the last one is played"));
    // Keeping a refused deal would fix it for the rest of the run; with nothing kept, a later
    // build can still find one that is accepted.
    EXPECT_TRUE(AutoGenerateBottle::MemorySavedDict().empty());

    // The next build of the index tries again.
    builder.Init();
    // Another full round of attempts is made, so the offers add up to twice the limit.
    EXPECT_EQ(offered.size(), 2u * AutoGenerateBottle::kMaxDealAttempts);
}

TEST_F(AutoGenerateBottleTest, APreparedLevelIsCheckedOffTheFrameWithTheDealsAndBoardOfAnInPlaceCheck) {
    struct Case {
        std::string what;
        std::size_t acceptedDeal; // 0: every deal is refused
    };
    const std::vector<Case> cases = {
        {"the first deal accepted", 1}, {"the third deal accepted", 3}, {"every deal refused", 0}};
    // Offers seen by acceptLevel, and the bottles built in the end.
    struct Outcome {
        std::vector<Texts> offered;
        Texts built;
        bool kept = false;
    };
    const std::thread::id main = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The answer for the n-th deal offered, counted from 1.
        const auto answer = [&c](std::size_t n) { return n == c.acceptedDeal; };
        // Called before each of the two ways, so that both start from the same seed and with no
        // kept level. The returned count marks where the new bottles begin.
        const auto start = [this] {
            decant::ListUtilities::ResetForTests(5);
            AutoGenerateBottle::ResetMemorySavedDictForTests();
            levelIndex.SetValue(9);
            return Bottles().size();
        };
        const auto builtSince = [this](std::size_t before) {
            const Texts all = DefaultsOfBottles();
            return Texts(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        };

        Outcome inPlace;
        std::size_t before = start();
        // The check in place sets the standard: its offers, its bottles and whether it kept the
        // level are what the prepared way must reproduce.
        auto& reference = AddBuilder({}, {8});
        reference.acceptLevel = [&](const BottlesData& data, std::stop_token) {
            inPlace.offered.push_back(Text(data));
            return answer(inPlace.offered.size());
        };
        reference.Init();
        inPlace.built = builtSince(before);
        inPlace.kept = AutoGenerateBottle::MemorySavedDict().contains(9);

        Outcome prepared;
        // This list and prepared.offered are filled on the checking thread without a lock. The
        // test reads them only after WaitIdle has returned and no check is left.
        std::vector<std::thread::id> checkThreads;
        before = start();
        auto& builder = AddBuilder({}, {8});
        builder.acceptLevel = [&](const BottlesData& data, std::stop_token) {
            prepared.offered.push_back(Text(data));
            checkThreads.push_back(std::this_thread::get_id());
            return answer(prepared.offered.size());
        };
        int readyCalls = 0;
        // The callback builds the level at once. Init then takes the deal already decided and asks
        // for no further check, or there would be more offers here than in place.
        builder.Prepare([&] {
            ++readyCalls;
            builder.Init();
        });
        // Prepare has returned while the answer is still open: even a check that has finished by
        // now is heard only when the scene steps.
        EXPECT_EQ(readyCalls, 0);
        EXPECT_TRUE(builder.Checking());
        EXPECT_EQ(Bottles().size(), before) << "no bottle before the answer";
        // One answer reaches the builder per frame; a refused deal is dealt again and sent off in it.
        int frames = 0;
        // WaitIdle lets the running check finish, so the next step is sure to find its answer. The
        // bound of twice the attempts ends the loop if the callback never comes.
        while (readyCalls == 0 && frames < 2 * AutoGenerateBottle::kMaxDealAttempts) {
            scene.Work().WaitIdle();
            Step();
            ++frames;
        }
        prepared.built = builtSince(before);
        prepared.kept = AutoGenerateBottle::MemorySavedDict().contains(9);

        EXPECT_EQ(readyCalls, 1);
        EXPECT_FALSE(builder.Checking());
        // One frame for each offer: acceptance of the third deal takes 3 frames, and refusal of
        // them all takes 32.
        EXPECT_EQ(static_cast<std::size_t>(frames), inPlace.offered.size());
        EXPECT_EQ(prepared.offered, inPlace.offered);
        EXPECT_EQ(prepared.built, inPlace.built);
        ASSERT_EQ(prepared.built.size(), 8u);
        EXPECT_EQ(prepared.built, prepared.offered.back()) << "the deciding deal is the one built";
        // Only an accepted deal is kept; the one played after every refusal is not.
        EXPECT_EQ(prepared.kept, c.acceptedDeal != 0);
        EXPECT_EQ(inPlace.kept, prepared.kept);
        for (const std::thread::id thread : checkThreads)
            EXPECT_NE(thread, main) << "the check runs off the frame";
    }
    // The log is not cleared between the cases, but only the case that refuses every deal gives
    // this warning.
    const Texts messages = log.Messages();
    EXPECT_EQ(std::ranges::count(messages, "Level 9: all 32 deals were refused; the last one is played"), 2)
        << "once for each way of checking";
}

TEST_F(AutoGenerateBottleTest, WithNothingToCheckAPreparedLevelIsReadyInsideTheCall) {
    struct Case {
        std::string what;
        bool kept, check;
    };
    for (const Case& c : {Case{"no check wired", false, false}, Case{"a kept level", true, true}}) {
        SCOPED_TRACE(c.what);
        AutoGenerateBottle::ResetMemorySavedDictForTests();
        levelIndex.SetValue(9);
        // An earlier builder without a check puts level 9 into the dictionary.
        if (c.kept) AddBuilder({}, {8}).Init();
        // Copied before the second build, to show later that this build left the kept level as it
        // was. Without a kept level, at() would throw, hence the empty data.
        const BottlesData keptBefore = c.kept ? AutoGenerateBottle::MemorySavedDict().at(9) : BottlesData{};
        auto& builder = AddBuilder({}, {8});
        int asked = 0;
        if (c.check) {
            builder.acceptLevel = [&asked](const BottlesData&, std::stop_token) {
                ++asked;
                // A refusal here would cost further deals, so if the kept level were checked after
                // all, both the counter and the bottles could show it.
                return false;
            };
        }
        bool ready = false;
        builder.Prepare([&ready] { ready = true; });
        EXPECT_TRUE(ready);
        EXPECT_FALSE(builder.Checking());
        // No work was handed out, so the callback did not depend on a later step.
        EXPECT_EQ(scene.Work().Pending(), 0u);
        const std::size_t before = Bottles().size();
        builder.Init();
        const Texts all = DefaultsOfBottles();
        const Texts built(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        // Holds without a kept level too: a deal that no check is wired for is kept as soon as it
        // is built.
        EXPECT_EQ(built, Text(AutoGenerateBottle::MemorySavedDict().at(9)));
        if (c.kept) {
            EXPECT_EQ(built, Text(keptBefore));
        }
        EXPECT_EQ(asked, 0);
    }
}

TEST_F(AutoGenerateBottleTest, ABuilderDestroyedOrShutDownWhileItsCheckRunsStopsTheCheckAndDropsItsAnswer) {
    enum class End { BoardReplaced, Shutdown };
    struct Case {
        std::string what;
        End end;
    };
    for (const Case& c :
         {Case{"the board is replaced", End::BoardReplaced}, Case{"shutdown", End::Shutdown}}) {
        SCOPED_TRACE(c.what);
        AutoGenerateBottle::ResetMemorySavedDictForTests();
        levelIndex.SetValue(9);
        // A scene of its own, so that the test can end it.
        std::optional<engine::Scene> own(std::in_place);
        engine::GameObject& object = own->CreateGameObject("Level");
        // Wired by hand because AddBuilder puts its builder on the fixture's board, which lives in
        // the fixture's scene and not in this one.
        auto& builder = object.AddComponent<AutoGenerateBottle>();
        builder.levelIndex = &levelIndex;
        builder.bottlesGenerator = &generator;
        builder.bottleConfig = &config;
        builder.colorObjects = palette;
        builder.bottleCountLoop = {8};
        std::promise<void> started;
        // Atomic because the checking thread writes it and the test reads it. The check refers to
        // this and to `started`, which end before `own` does, so both branches below must see the
        // check finished within this round of the loop.
        std::atomic<bool> sawStop{false};
        // A check that runs until it is asked to stop, as a search too long to wait for does.
        builder.acceptLevel = [&](const BottlesData&, std::stop_token stop) {
            // A promise can be set only once, so a second run of the check would throw here.
            started.set_value();
            sawStop = decant::test::WaitUntilStopped(stop);
            // Says yes on purpose: if the late answer were not dropped, the callback would run or
            // the level would be kept, and the expectations below would fail.
            return true;
        };
        bool ready = false;
        builder.Prepare([&ready] { ready = true; });
        // Waits until the check is really running; otherwise the builder could go before the check
        // began, and there would be no stop to see.
        started.get_future().wait();
        if (c.end == End::BoardReplaced) {
            own->Destroy(object);
            own->Step(builderstest::kFrame); // the drain finds the builder gone and stops its check
            own->Work().WaitIdle();
            // The second step gives the scene the chance to hand over the finished answer, which
            // must reach nobody.
            own->Step(builderstest::kFrame);
        } else {
            // Nothing waits for the check after this, so the end of the scene must itself stop the
            // check and wait for it before sawStop is read.
            own.reset();
        }
        EXPECT_TRUE(sawStop);
        EXPECT_FALSE(ready);
        EXPECT_TRUE(AutoGenerateBottle::MemorySavedDict().empty())
            << "an answer nobody waits for keeps nothing";
    }
}

TEST_F(AutoGenerateBottleTest, ANegativeLevelIndexBuildsLevelZeroWithAWarning) {
    KeepDealtOrder();
    // Level 0 takes 3 from the manual table, and its big piece count is 3 / 3 + 1 = 2, so the one
    // colour is split into two halves.
    auto& builder = AddBuilder({3, 6}, {6});
    levelIndex.SetValue(-2);
    builder.Init();
    EXPECT_EQ(DefaultsOfBottles(), (Texts{"Red=>50", "Red=>50", ""}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Level index -2 is negative; level 0 is built"));
    // The level is kept under the index that was built, 0, and not under -2.
    EXPECT_EQ(AutoGenerateBottle::MemorySavedDict().count(0), 1u);
    EXPECT_EQ(Text(builder.GetBottlesData(-2)), (Texts{"Red=>50", "Red=>50", ""}));
}

TEST_F(AutoGenerateBottleTest, AssetsThatCannotMakeALevelBuildNothing) {
    struct Case {
        std::string what;
        int fullWeight;
        bool palette;
        std::string error;
    };
    // Pieces are quarters of the full weight, so the weight must divide by 4 without a rest. 10 is
    // refused although it is positive and even, and 0 although it divides.
    const std::vector<Case> cases = {
        {"fullWeight 0", 0, true, "fullWeight 0 is not a positive multiple of 4: the level is not built"},
        {"fullWeight 3", 3, true, "fullWeight 3 is not a positive multiple of 4: the level is not built"},
        {"fullWeight 10", 10, true, "fullWeight 10 is not a positive multiple of 4: the level is not built"},
        {"an empty palette", 100, false, "The palette is empty: the level is not built"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        decant::BottleConfig tuning{"Tuning"};
        tuning.fullWeight = c.fullWeight;
        auto& builder = AddBuilder({}, {6});
        builder.bottleConfig = &tuning;
        if (!c.palette) builder.colorObjects.clear();
        // Called on this builder alone: board.Init() would also run the builders of earlier cases,
        // whose tuning ended with its own round of the loop.
        builder.Init();
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        EXPECT_EQ(Bottles().size(), 0u);
        EXPECT_TRUE(AutoGenerateBottle::MemorySavedDict().empty());
    }
    log.Clear();
    // The weight and the palette are in order here, so the missing generator is the only reason
    // left to build nothing.
    auto& unwired = AddBuilder();
    unwired.bottlesGenerator = nullptr;
    unwired.Init();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No bottles generator: the level is not built"));
    EXPECT_EQ(Bottles().size(), 0u);
}

TEST_F(AutoGenerateBottleTest, BottleCountTablesWithoutAPuzzleBuildTheFallbackLevel) {
    struct Case {
        std::string what;
        std::vector<int> manual, loop;
        int level;
        std::string error;
    };
    // The first case runs past a table of one entry into an empty loop, and the third takes the
    // loop's entry 1 % 2 = 1, which is 0. The limit is 3 because two bottles are set aside from
    // the colours, which leaves none for a level of two.
    const std::vector<Case> cases = {
        {"an empty loop past the manual table",
         {6},
         {},
         1,
         "bottleCountLoop is empty: no bottle count for level 1"},
        {"two bottles",
         {2},
         {6},
         0,
         "Level 0 would have 2 bottles, fewer than 3: the fallback level is built"},
        {"no bottles",
         {},
         {6, 0},
         1,
         "Level 1 would have 0 bottles, fewer than 3: the fallback level is built"},
        {"a negative count",
         {-5},
         {6},
         0,
         "Level 0 would have -5 bottles, fewer than 3: the fallback level is built"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        auto& builder = AddBuilder(c.manual, c.loop);
        // The error is logged and a playable level still comes back. The shuffle needs no fixed
        // draws here, since each bottle holds a single piece and has nothing to reorder.
        EXPECT_EQ(Text(builder.GetBottlesData(c.level)), (Texts{"Red=>50", "Red=>50", ""}));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
    }
}

TEST_F(AutoGenerateBottleTest, ADealWithMoreLiquidThanRoomStopsInsteadOfGoingRoundForEver) {
    KeepDealtOrder();
    auto& builder = AddBuilder();
    const std::vector<decant::ColorData> pools = {{&red, 100}, {&blue, 100}, {&green, 100}};
    // Two bottles to fill have room for 200, but the three colours bring 300. Red and blue take 50
    // + 50 in each bottle, and green, the 1 in the message, finds both full. The search for a
    // bottle with room has to notice this, or it would go round the full bottles without end.
    const BottlesData data = builder.PackListColorDataToPart(pools, 0, 4, 2);
    EXPECT_EQ(Text(data), (Texts{"Red=>50 Blue=>50", "Red=>50 Blue=>50", "", ""}));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "The deal has no room for 1 of its colours; they are left out"));

    // More bottles to fill than there are bottles: only the bottles there are.
    EXPECT_EQ(builder.PackListColorDataToPart({{&red, 100}}, 0, 1, 5).size(), 1u);
}

} // namespace
