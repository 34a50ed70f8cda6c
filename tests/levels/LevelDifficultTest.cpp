// Level difficulty: the band table, the board's read through its template, the empty table, and
// the label view following the level controller.

#include "LevelProgressScene.h"
#include "levels/LevelDifficultCalculate.h"
#include "levels/LevelDifficultTextView.h"
#include "levels/LevelDifficultView.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::BottleToDifficult;
using decant::LevelDifficult;
using decant::LevelDifficultTextView;
using decant::LevelDifficultView;
using decant::LevelGenerator;

// Each number is the highest bottle count of its band, and the first band that reaches the count
// wins: 6 is past 5 but within 7, so it reads as Normal. A count past 12 stays with the last band.
const std::vector<BottleToDifficult> kBands = {{5, LevelDifficult::Easy},
                                               {7, LevelDifficult::Normal},
                                               {9, LevelDifficult::Hard},
                                               {12, LevelDifficult::VeryHard}};

// The position of a case matters as much as its contents. BandTemplates keeps this order, so the
// level index picks the case: index 2 is the board of 6 bottles and index 8 the one of 14.
// Inserting a case shifts the indexes written out further down.
struct BandCase {
    int bottles;
    LevelDifficult expected;
};
// Both sides of every band edge, and past the last band.
const std::vector<BandCase> kBandCases = {
    {4, LevelDifficult::Easy},      {5, LevelDifficult::Easy},      {6, LevelDifficult::Normal},
    {7, LevelDifficult::Normal},    {8, LevelDifficult::Hard},      {9, LevelDifficult::Hard},
    {10, LevelDifficult::VeryHard}, {12, LevelDifficult::VeryHard}, {14, LevelDifficult::VeryHard},
};

// Joins two things the tests combine in either order: boards with a known number of bottles, and a
// label area that follows the scene's shared level controller.
class LevelDifficultTest : public levelstest::LevelProgressScene {
protected:
    // One template per band case, by index.
    std::vector<const levelstest::Template*> BandTemplates() {
        std::vector<const levelstest::Template*> all;
        // Sortable adds two bottles to the number it is given, hence the subtraction: the case of
        // 4 bottles asks for Sortable(2). The bottle count also goes into the name, so these
        // boards are not named by level index.
        for (const BandCase& c : kBandCases)
            all.push_back(
                &MakeTemplate("Level" + std::to_string(c.bottles), Sortable(c.bottles - 2), kBands));
        return all;
    }
    // A difficulty area with one label per difficulty, each active or not as given.
    LevelDifficultView& MakeView(bool labelsActive, bool wired = true) {
        engine::GameObject& area = scene->CreateGameObject("Difficulty");
        for (const LevelDifficult d :
             {LevelDifficult::Easy, LevelDifficult::Normal, LevelDifficult::Hard, LevelDifficult::VeryHard}) {
            // The label becomes a child of the area, which is where Shown looks for it.
            engine::GameObject& label =
                scene->CreateGameObject("Label" + std::to_string(static_cast<int>(d)), &area.transform());
            label.AddComponent<LevelDifficultTextView>().levelDifficult = d;
            label.SetActive(labelsActive);
        }
        // Wired before it wakes, as the composition does.
        engine::Scene::ConstructionBatch batch(*scene);
        auto& view = area.AddComponent<LevelDifficultView>();
        // The batch ends when this method returns, so the controller is in place by the time the
        // view wakes. With wired false the view wakes without one, which is the setup fault tested
        // last.
        if (wired) view.levelController = &controller;
        return view;
    }
    // The difficulties whose label is showing.
    static std::vector<LevelDifficult> Shown(const LevelDifficultView& view) {
        std::vector<LevelDifficult> shown;
        // The argument true brings in inactive labels as well, so the filter below decides on the
        // label's own state alone.
        for (const LevelDifficultTextView* label :
             view.gameObject().GetComponentsInChildren<LevelDifficultTextView>(true)) {
            // A label's own flag is read, not whether it is visible in the hierarchy. A label
            // therefore still counts as shown while the whole area is switched off, which the
            // listening test relies on.
            if (label->gameObject().ActiveSelf()) shown.push_back(label->levelDifficult);
        }
        return shown;
    }
};

TEST_F(LevelDifficultTest, TheBandTableLabelsABottleCount) {
    auto& table = scene->CreateGameObject("Table").AddComponent<decant::LevelDifficultCalculate>();
    // The table is asked directly here, with no board or generator, so a failure points at the
    // band lookup itself.
    table.data = kBands;
    for (const BandCase& c : kBandCases) {
        SCOPED_TRACE(c.bottles);
        EXPECT_EQ(table.GetDifficult(c.bottles), c.expected);
    }
}

TEST_F(LevelDifficultTest, AnEmptyTableLogsAndAnswersEasy) {
    levelIndex.SetValue(0);
    // Sortable(8) makes 10 bottles, the count the logged message has to name. The band list is
    // empty, so no band can match and the answer has to come from the fallback.
    LevelGenerator& generator =
        MakeGenerator({&MakeTemplate("Untabled", Sortable(8), std::vector<BottleToDifficult>{})});
    // The generator builds its board when it starts, so CurrentLevel is null until this step.
    Step();
    EXPECT_EQ(generator.CurrentLevel()->GetDifficult(), LevelDifficult::Easy);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Difficulty Table Is Empty, 10 Bottles Read As Easy"));
}

// Each build shows exactly the one matching label, whatever the labels' state before.
TEST_F(LevelDifficultTest, EachBuildShowsExactlyTheMatchingLabel) {
    // Starting with all labels hidden proves that the view switches the right one on; starting
    // with all showing proves that it switches the other three off.
    for (const bool labelsActive : {false, true}) {
        SCOPED_TRACE(labelsActive);
        levelIndex.SetValue(0);
        // The view exists before the generator, so it learns of the first board through the
        // controller's event and not by catching up when enabled.
        LevelDifficultView& view = MakeView(labelsActive);
        LevelGenerator& generator = MakeGenerator(BandTemplates());
        Step();
        for (std::size_t i = 0; i < kBandCases.size(); ++i) {
            SCOPED_TRACE(kBandCases[i].bottles);
            // The first case is already on screen from the generator's start. From then on one
            // NextLevel per case keeps the level index equal to i.
            if (i > 0) generator.NextLevel();
            // Checks that the board is the intended one before its label is judged; with a wrong
            // bottle count the checks below would mean nothing.
            ASSERT_EQ(Bottles(*generator.CurrentLevel()).size(),
                      static_cast<std::size_t>(kBandCases[i].bottles));
            EXPECT_EQ(generator.CurrentLevel()->GetDifficult(), kBandCases[i].expected);
            EXPECT_EQ(Shown(view), std::vector<LevelDifficult>{kBandCases[i].expected});
        }
        // Both rounds share one scene and one controller, so the old view and generator have to
        // go, with a step to finish it, before the next round adds its own.
        scene->Destroy(view.gameObject());
        scene->Destroy(generator.gameObject());
        Step();
    }
}

TEST_F(LevelDifficultTest, AViewEnabledAfterTheBuildShowsTheLabelAtOnceAndOnlyListensWhileEnabled) {
    levelIndex.SetValue(2); // 6 bottles
    LevelGenerator& generator = MakeGenerator(BandTemplates());
    Step();
    LevelDifficultView& view = MakeView(false);
    // No step lies between making the view and this check: the view reads the level already on the
    // controller as it is enabled.
    EXPECT_EQ(Shown(view), std::vector<LevelDifficult>{LevelDifficult::Normal});

    view.gameObject().SetActive(false);
    // From index 2 this is a jump forward, which SetLevel accepts; it would not go back to a lower
    // index.
    generator.SetLevel(8); // 14 bottles
    EXPECT_EQ(Shown(view), std::vector<LevelDifficult>{LevelDifficult::Normal}) << "not listening";
    // Enabling again has to catch up with the board built meanwhile, as that build's event was
    // missed.
    view.gameObject().SetActive(true);
    EXPECT_EQ(Shown(view), std::vector<LevelDifficult>{LevelDifficult::VeryHard});

    // Gone for good: the controller, which outlives it, must not call it.
    scene->Destroy(view.gameObject());
    Step();
    EXPECT_EQ(controller.OnLevelInitialized.Count(), 0u);
    // Builds once more with the view destroyed, so a subscription left behind would be run on an
    // object that no longer exists.
    generator.ReloadLevel();
}

TEST_F(LevelDifficultTest, AViewWithoutAControllerLogsAndShowsNothingNew) {
    // The labels start hidden, so an empty result below shows that the view switched none of them
    // on.
    LevelDifficultView& view = MakeView(false, false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No Level Controller, Difficulty Not Shown"));
    EXPECT_TRUE(Shown(view).empty());
}

} // namespace
