// The level-file loader: file choice, parsing into layers, the kept levels, the extra bottle, and
// what it does with files and assets it cannot use.

#include "BuilderScene.h"
#include "levels/FallbackLevel.h"
#include "levels/LevelFile.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fmt/format.h>
#include <fstream>

namespace {

using builderstest::BuilderScene;
using decant::GenerateBottleFromFile;
using decant::LevelFile;
using engine::LogLevel;
using Texts = std::vector<std::string>;

// Runs the level-file loader on real JSON files in a temporary folder and checks what it builds
// and what it logs. WriteLevel and WriteLevels turn text into list entries for levelDataFiles, and
// LoadedFiles reads back from the log which files the loader picked. Tests about building call the
// loader's Init, or board.Init when the board's wiring and play matter, then look at the
// generator's bottles. Tests about parsing call GetBottlesData or TextDataToBottlesData and build
// nothing. Levels kept by the loader are static, so they carry over between loaders within a test
// until they are reset.
class GenerateBottleFromFileTest : public BuilderScene {
protected:
    // Writes a level file into the fixture's folder and returns it as a list entry.
    LevelFile WriteLevel(const std::string& name, const std::string& text) {
        const auto path = folder / (name + ".json");
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a loader opens it. Writing an existing name again replaces
        // its text, which the looping tests rely on.
        std::ofstream(path, std::ios::binary) << text;
        return {name, path};
    }
    // Files level-0000 ... with these texts, in order.
    std::vector<LevelFile> WriteLevels(const std::vector<std::string>& texts) {
        std::vector<LevelFile> files;
        // The list position is also the number in the name, padded to four digits: texts[1]
        // becomes level-0001. Tests can therefore tell from a logged name which entry was chosen.
        for (std::size_t i = 0; i < texts.size(); ++i)
            files.push_back(WriteLevel(fmt::format("level-{0:04}", i), texts[i]));
        return files;
    }
    // The names of the files the loader said it loaded, in order.
    Texts LoadedFiles() const {
        Texts names;
        for (const engine::LogLine& line : log.Lines()) {
            // 17 is the length of the prefix "Loading In File: " with its trailing space, so what
            // remains is the bare file name. Change both together.
            if (line.message.starts_with("Loading In File: ")) names.push_back(line.message.substr(17));
        }
        return names;
    }
    // The first palette colour split over two bottles, and an empty one.
    const Texts fallbackText = {"Red=>50", "Red=>50", ""};

    decant::test::TempDir folder;
};

// Sixteen slots make four bottles of four slots. Init is called directly and no frame is stepped,
// so names, layers and positions must be final when it returns.
TEST_F(GenerateBottleFromFileTest, InitBuildsNamesFillsAndPlacesOneBottlePerGroupOfSlots) {
    auto& loader = AddFileLoader();
    loader.levelDataFiles = WriteLevels({R"({"slots": [1, 1, 2, 2, 2, 2, 1, 1, 0, 0, 0, 0, 3, 3, 3, 3]})"});
    levelIndex.SetValue(0);
    loader.Init();

    EXPECT_EQ(NamesOfBottles(), (Texts{"Bottle (0)", "Bottle (1)", "Bottle (2)", "Bottle (3)"}));
    // Layers are listed from the last slot of a group to the first, and each slot weighs
    // fullWeight / 4 = 25. Slots 1, 1, 2, 2 are therefore read as 2, 2, 1, 1 and give Blue=>50
    // Red=>50, with equal neighbours merged.
    EXPECT_EQ(DefaultsOfBottles(), (Texts{"Blue=>50 Red=>50", "Red=>50 Blue=>50", "", "Green=>100"}));
    // Placed at once, not in the next frame.
    EXPECT_EQ(Bottles()[0]->transform().LocalPosition(), (engine::Vec3{-2.25f, 0, 0}));
    // Four bottles with a spacing of 1.5 are centred on 0, at -2.25, -0.75, 0.75 and 2.25. A
    // bottle left where the template puts it would be at y = 9.
    EXPECT_EQ(Bottles()[3]->transform().LocalPosition(), (engine::Vec3{2.25f, 0, 0}));
    EXPECT_EQ(LoadedFiles(), (Texts{"level-0000"}));
    const auto lines = log.Lines();
    const auto loading =
        std::ranges::find(lines, std::string("Loading In File: level-0000"), &engine::LogLine::message);
    ASSERT_NE(loading, lines.end());
    EXPECT_EQ(loading->context, "level-0000");
    EXPECT_EQ(loading->level, LogLevel::Info);
}

// Parses text straight into layers, without files, the generator or the kept levels, so a failure
// here points at the slot rules alone.
TEST_F(GenerateBottleFromFileTest, SlotsBecomeLayersOfPaletteColours) {
    auto& loader = AddFileLoader();
    struct Case {
        std::string what;
        std::string text;
        Texts bottles;
    };
    // An empty slot adds no layer but still separates its neighbours: 1, 0, 1, 2 gives two Red=>25
    // layers, not one Red=>50. Numbers above the palette wrap by (n - 1) % 4, so 5 and 9 are both
    // Red. A last group with fewer than four slots still makes a bottle.
    const std::vector<Case> cases = {
        {"one colour in all four slots", "[[2, 2, 2, 2]]", {"Blue=>100"}},
        {"an empty slot between one colour", "[[1, 0, 1, 2]]", {"Blue=>25 Red=>25 Red=>25"}},
        {"the example group", "[[3, 3, 1, 0]]", {"Red=>25 Green=>50"}},
        {"a number one above the palette wraps to its first entry",
         "[[5, 5, 4, 9]]",
         {"Red=>25 Yellow=>25 Red=>50"}},
        {"ten elements make three bottles, the last of two slots",
         "[[1,1,1,1, 2,2,2,2, 3,4]]",
         {"Red=>100", "Blue=>100", "Yellow=>25 Green=>25"}},
        {"an empty bottle", "[[0, 0, 0, 0, 1, 1, 1, 1]]", {"", "Red=>100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto data = loader.TextDataToBottlesData(c.text);
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(Text(*data), c.bottles);
    }
    // GetColorObject takes an index from 0, one less than the slot number, and wraps both ways
    // over the four colours: 4 comes back to red and -1 to yellow.
    EXPECT_EQ(loader.GetColorObject(4), &red);
    EXPECT_EQ(loader.GetColorObject(-1), &yellow);
}

// Checks the choice of file as plain arithmetic on a level index and a file count, with no fixture
// and no files on disk.
TEST(LevelFileChoiceTest, LevelsPastTheLastFileReplayAWindowOrCycleShortLists) {
    struct Case {
        int level, files, file;
    };
    // Past the end of a list of 200 or more, the rows follow files - 200 + (level % files) % 199.
    // Level 1999 of 1000 gives 999 % 199 = 4, so file 804, and level 2000 starts again at 800. The
    // window spans 199 files, so the last file, 999, is not replayed. Shorter lists use level %
    // files: 500 of 199 gives 102.
    const std::vector<Case> cases = {
        {0, 1000, 0},
        {999, 1000, 999},
        {1000, 1000, 800},
        {1001, 1000, 801},
        {1198, 1000, 998},
        {1199, 1000, 800},
        {1999, 1000, 804},
        {2000, 1000, 800},
        {199, 200, 199},
        {200, 200, 0},
        {398, 200, 198},
        {399, 200, 0},
        // Fewer than 200 files: all of them in turn.
        {2, 3, 2},
        {3, 3, 0},
        {7, 3, 1},
        {5, 1, 0},
        {198, 199, 198},
        {199, 199, 0},
        {500, 199, 102},
        // A negative index plays the first file; no files, no choice.
        {-4, 3, 0},
        {0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " of " << c.files << " files");
        EXPECT_EQ(GenerateBottleFromFile::FileIndexFor(c.level, c.files), c.file);
    }
}

// Reading files ahead of their level would show up here as extra names in the log, since a line is
// expected for the chosen file alone.
TEST_F(GenerateBottleFromFileTest, AThousandFilesAreReadOnlyWhenTheirLevelIsBuilt) {
    auto& loader = AddFileLoader();
    // One file on disk under a thousand names: only the chosen name is ever read.
    const LevelFile level = WriteLevel("shared", "[[1, 1, 2, 2, 2, 2, 1, 1]]");
    for (int i = 0; i < 1000; ++i)
        loader.levelDataFiles.push_back({fmt::format("level-{0:04}", i), level.path});
    // Covers the last file in its own turn, the first level past the end, and the level where the
    // window of 199 starts over. The last two both land on file 800.
    for (const int index : {999, 1000, 1199})
        EXPECT_EQ(loader.GetBottlesData(index).size(), 2u);
    EXPECT_EQ(LoadedFiles(), (Texts{"level-0999", "level-0800", "level-0800"}));
}

// Goes through seven levels with three files, so the list wraps twice. Each file holds one bottle
// of its own colour, which makes that colour show which file was played.
TEST_F(GenerateBottleFromFileTest, AShortListPlaysEveryFileInTurnPastItsEnd) {
    auto& loader = AddFileLoader();
    loader.levelDataFiles = WriteLevels({"[[1,1,1,1]]", "[[2,2,2,2]]", "[[3,3,3,3]]"});
    Texts played;
    for (int index = 0; index < 7; ++index)
        played.push_back(Text(loader.GetBottlesData(index)).front());
    EXPECT_EQ(played, (Texts{"Red=>100", "Blue=>100", "Green=>100", "Red=>100", "Blue=>100", "Green=>100",
                             "Red=>100"}));
    // Running past the end of the list is normal play and must not be reported as a missing level.
    EXPECT_FALSE(log.ContainsText("fallback"));
}

// Each case must log the reason under the file's name, log that level 0 is the fallback, and still
// leave playable bottles. Init is called on the case's own loader, because board.Init would also
// run the loaders that earlier cases added as listeners.
TEST_F(GenerateBottleFromFileTest, AFileThatIsNotALevelLogsAnErrorNamingItAndBuildsTheFallback) {
    struct Case {
        std::string what;
        std::string text; // empty: the file does not exist
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"text that is not JSON", "[[1, 1,", "is not a level: not valid JSON"},
        {"a first element that is not an array", R"({"name": "x", "slots": [1]})",
         "is not a level: the first element of the root is not an array"},
        {"no bottle", R"({"slots": []})", "is not a level: the slot array holds no bottle"},
        {"a file that cannot be read", "", "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        // The cases all build level 0, and the first build of a level is kept. Without the reset,
        // something kept by an earlier case could decide what this one builds.
        GenerateBottleFromFile::ResetMemorySavedDictForTests();
        auto& loader = AddFileLoader();
        loader.levelDataFiles = {c.text.empty() ? LevelFile{"level-0042", folder / "missing.json"}
                                                : WriteLevel("level-0042", c.text)};
        levelIndex.SetValue(0);
        loader.Init();

        EXPECT_TRUE(log.ContainsText("Level file level-0042 " + c.reason));
        const auto lines = log.Lines();
        EXPECT_TRUE(std::ranges::any_of(lines, [](const engine::LogLine& line) {
            return line.level == LogLevel::Error && line.context == "level-0042";
        }));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Level 0 is the fallback level"));
        const std::size_t built = Bottles().size();
        // The loop below starts at built - 3 on an unsigned count, which would wrap to a huge
        // index with fewer than three bottles. This has to be an ASSERT so that the test stops
        // first.
        ASSERT_GE(built, 3u);
        const std::vector<decant::BottleView*> all = Bottles();
        Texts made;
        // Bottles of earlier cases stay under the shared generator, so only the newest three
        // belong to this case.
        for (std::size_t i = built - 3; i < built; ++i)
            made.push_back(Text(all[i]->DefaultColors()));
        EXPECT_EQ(made, fallbackText);
    }
}

// Files whose slots are all empty, however they say so: each would be empty bottles, complete at
// once, and a broken file would be announced as a won level.
class AFileWithoutColourTest : public GenerateBottleFromFileTest,
                               public ::testing::WithParamInterface<const char*> {};

// Plays the board for a while after building, because a level of empty bottles would be well
// formed and fail only by being won at once. The parameters reach "no colour" through zeros,
// negative numbers, a single slot and elements that are not numbers.
TEST_P(AFileWithoutColourTest, LogsAnErrorNamingItAndBuildsTheFallbackThatIsNotWonAtOnce) {
    auto& loader = AddFileLoader();
    loader.levelDataFiles = {WriteLevel("level-0042", GetParam())};
    levelIndex.SetValue(0);
    bool completed = false;
    // Subscribed before board.Init so that a completion announced during the build or in the first
    // frames is not missed.
    board.OnLevelCompleted().Subscribe([&completed] { completed = true; });
    board.Init();
    // 64 frames of 1/64 s are one second of play, time for a wrong completion to show.
    Step(64);

    const auto lines = log.Lines();
    EXPECT_TRUE(std::ranges::any_of(lines, [](const engine::LogLine& line) {
        return line.level == LogLevel::Error && line.context == "level-0042" &&
               line.message == "Level file level-0042 is not a level: no slot holds a colour";
    }));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Level 0 is the fallback level"));
    EXPECT_EQ(DefaultsOfBottles(), fallbackText);
    ASSERT_TRUE(board.Initialised());
    EXPECT_FALSE(completed);
    EXPECT_FALSE(log.ContainsText("Level Completed!"));
}

INSTANTIATE_TEST_SUITE_P(EmptySlotsOnly, AFileWithoutColourTest,
                         ::testing::Values(R"({"slots": [0, 0, 0, 0, 0, 0, 0, 0]})", "[[-3, 0, -1, 0]]",
                                           "[[0]]", R"([[0, "red", null, 0, 0]])"));

// A file of more bottles than the screen holds beside the extra bottle is refused, not laid out for
// seconds; one that fits is built as written.
class AFileOfManyBottlesTest : public GenerateBottleFromFileTest,
                               public ::testing::WithParamInterface<int> {};

// 17 and 18 sit on either side of the limit, and 250 is far beyond it. The error must be absent
// when the level fits and present when it does not.
TEST_P(AFileOfManyBottlesTest, IsBuiltWhenItFitsAndIsTheFallbackWhenItDoesNot) {
    const int bottles = GetParam();
    const bool fits = bottles <= 17;
    std::string slots;
    // Writes four equal slots per bottle, with colours running 1 to 4 and starting over: bottle 4
    // gets 4 % 4 + 1 = 1. The numbers stay inside the palette, so the bottle count is the only
    // thing that can get the file refused.
    for (int b = 0; b < bottles; ++b)
        slots += fmt::format("{0}{1}, {1}, {1}, {1}", b == 0 ? "" : ", ", b % 4 + 1);
    auto& loader = AddFileLoader();
    loader.levelDataFiles = {WriteLevel("level-0007", "[[" + slots + "]]")};
    levelIndex.SetValue(0);
    loader.Init();

    const std::string error = fmt::format(
        "Level file level-0007 is not a level: its {0} bottles are more than the 17 the layout fits "
        "beside the extra bottle",
        bottles);
    EXPECT_EQ(log.Contains(LogLevel::Error, error), !fits);
    if (fits)
        EXPECT_EQ(DefaultsOfBottles().size(), static_cast<std::size_t>(bottles));
    else
        EXPECT_EQ(DefaultsOfBottles(), fallbackText);
}

INSTANTIATE_TEST_SUITE_P(BottleCounts, AFileOfManyBottlesTest, ::testing::Values(17, 18, 250));

// Such numbers do not make a file unusable: the level is still built from it, with one warning for
// each distinct number that lists its slots.
TEST_F(GenerateBottleFromFileTest, NumbersOutsideThePaletteAreNamedWithTheirSlotsAndWhatTheyPlayAs) {
    struct Case {
        std::string what;
        std::string text;
        Texts warnings;
        Texts bottles;
    };
    // Slots are counted from 0 across the whole array, not per bottle, and warnings come in the
    // order in which the numbers first appear. Colour 99 plays as (99 - 1) % 4 + 1 = 3, Green. A
    // plain 0 is an ordinary empty slot and gives no warning, as does 4, the last palette entry.
    const std::vector<Case> cases = {
        {"numbers above the palette wrap around it",
         "[[5, 5, 4, 9, 99, 99, 99, 99]]",
         {"Level file level-0000: colour 5 in slots 0, 1 is outside the palette of 4 colours; it plays as "
          "colour 1 (Red)",
          "Level file level-0000: colour 9 in slot 3 is outside the palette of 4 colours; it plays as "
          "colour 1 (Red)",
          "Level file level-0000: colour 99 in slots 4, 5, 6, 7 is outside the palette of 4 colours; it "
          "plays as colour 3 (Green)"},
         {"Red=>25 Yellow=>25 Red=>50", "Green=>100"}},
        {"numbers below 0 are empty slots",
         "[[-3, 2, 2, 2, 2, -1, -3, 0]]",
         {"Level file level-0000: -3 in slots 0, 6 is not a colour; read as an empty slot",
          "Level file level-0000: -1 in slot 5 is not a colour; read as an empty slot"},
         {"Blue=>75", "Blue=>25"}},
        {"the last colour of the palette is inside it", "[[4, 4, 1, 0]]", {}, {"Red=>25 Yellow=>50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        auto& loader = AddFileLoader();
        loader.levelDataFiles = {WriteLevel("level-0000", c.text)};
        EXPECT_EQ(Text(loader.GetBottlesData(0)), c.bottles);
        Texts warnings;
        for (const engine::LogLine& line : log.Lines()) {
            // The level and context filter leaves out the "Loading In File" line, which has the
            // same context but is logged as Info.
            if (line.level == LogLevel::Warning && line.context == "level-0000")
                warnings.push_back(line.message);
        }
        EXPECT_EQ(warnings, c.warnings);
    }
}

// The fallback has to be winnable, not just present: pouring Red=>50 onto Red=>50 gathers the only
// colour in one bottle.
TEST_F(GenerateBottleFromFileTest, TheFallbackLevelIsSolvedByOnePour) {
    auto& loader = AddFileLoader();
    loader.levelDataFiles = {WriteLevel("broken", "not json")};
    levelIndex.SetValue(0);
    board.Init();
    Step(2);
    ASSERT_TRUE(board.Initialised());
    Bottles()[0]->TriggerOnTap();
    Bottles()[1]->TriggerOnTap();
    bool completed = false;
    // Subscribed after the taps, so the win has to come in a later frame, once the pour has run,
    // to be seen here.
    board.OnLevelCompleted().Subscribe([&completed] { completed = true; });
    // Stops at the first completion, and gives up after 400 frames, 6.25 seconds of play, so that
    // a pour that never ends fails the test and does not hang it.
    for (int i = 0; i < 400 && !completed; ++i)
        Step();
    EXPECT_TRUE(completed);
}

// A string and a fraction are each read as an empty slot with their own warning, while the rest of
// the file is still used.
TEST_F(GenerateBottleFromFileTest, ElementsThatAreNotWholeNumbersAreEmptySlotsWithAWarning) {
    auto& loader = AddFileLoader();
    loader.levelDataFiles = {WriteLevel("level-0000", R"([[1, "2", 1.5, 1, 2, 2, 2, 2]])")};
    levelIndex.SetValue(0);
    loader.Init();
    // Slots 1, "2", 1.5, 1 leave two reds with two empty slots between them. They stay separate
    // layers of 25 and do not merge into Red=>50.
    EXPECT_EQ(DefaultsOfBottles(), (Texts{"Red=>25 Red=>25", "Blue=>100"}));
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning, "Level file level-0000: element 1 is not a whole number; read as an empty slot"));
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning, "Level file level-0000: element 2 is not a whole number; read as an empty slot"));
}

// The negative index has to be corrected before the file is chosen and before the level is kept,
// so that both use level 0.
TEST_F(GenerateBottleFromFileTest, ANegativeLevelIndexBuildsLevelZeroWithAWarning) {
    auto& loader = AddFileLoader();
    loader.levelDataFiles = WriteLevels({"[[1,1,1,1]]", "[[2,2,2,2]]"});
    levelIndex.SetValue(-3);
    loader.Init();
    EXPECT_EQ(LoadedFiles(), (Texts{"level-0000"}));
    EXPECT_EQ(DefaultsOfBottles(), (Texts{"Red=>100"}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Level index -3 is negative; level 0 is built"));
    // Kept under 0 and not under -3, so a later build of level 0 finds the same data.
    EXPECT_EQ(GenerateBottleFromFile::MemorySavedDict().count(0), 1u);
    EXPECT_EQ(GenerateBottleFromFile::MemorySavedDict().count(-3), 0u);
}

// The message names the saved level index, 5, since there is no file name to report.
TEST_F(GenerateBottleFromFileTest, WithoutFilesTheFallbackIsBuilt) {
    auto& loader = AddFileLoader();
    levelIndex.SetValue(5);
    loader.Init();
    EXPECT_EQ(DefaultsOfBottles(), fallbackText);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No level files: level 5 is the fallback level"));
}

// Unlike a bad file, bad tuning, an empty palette or a missing reference does not lead to the
// fallback: nothing is built and an error says why.
TEST_F(GenerateBottleFromFileTest, AssetsThatCannotMakeALevelBuildNothing) {
    struct Case {
        std::string what;
        int fullWeight;
        bool palette;
        std::string error;
    };
    // A bottle is split into four equal slots, so fullWeight must divide by 4 and be above 0. 2
    // and 6 do not divide evenly, 0 would give weightless layers, and -8 divides evenly but is
    // negative.
    const std::vector<Case> cases = {
        {"fullWeight 0", 0, true, "fullWeight 0 is not a positive multiple of 4: the level is not built"},
        {"fullWeight 2", 2, true, "fullWeight 2 is not a positive multiple of 4: the level is not built"},
        {"fullWeight 6", 6, true, "fullWeight 6 is not a positive multiple of 4: the level is not built"},
        {"fullWeight -8", -8, true, "fullWeight -8 is not a positive multiple of 4: the level is not built"},
        {"an empty palette", 100, false, "The palette is empty: the level is not built"},
    };
    const LevelFile file = WriteLevel("level-0000", "[[1,1,1,1]]");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        decant::BottleConfig tuning{"Tuning"};
        tuning.fullWeight = c.fullWeight;
        auto& loader = AddFileLoader();
        loader.bottleConfig = &tuning;
        if (!c.palette) loader.colorObjects.clear();
        loader.levelDataFiles = {file};
        loader.Init();
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        EXPECT_EQ(Bottles().size(), 0u);
        // A refused build must keep nothing, or the entry would stand in for the level once the
        // assets are right.
        EXPECT_TRUE(GenerateBottleFromFile::MemorySavedDict().empty());
    }

    log.Clear();
    auto& unwired = AddFileLoader();
    unwired.bottlesGenerator = nullptr;
    unwired.Init();
    unwired.AddBottle();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No bottles generator: the level is not built"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No bottles generator: no bottle is added"));
    // The missing generator is reported first, so it is wired again here to let Init get as far as
    // the missing tuning.
    unwired.bottlesGenerator = &generator;
    unwired.bottleConfig = nullptr;
    unwired.Init();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No bottle tuning: the level is not built"));
    EXPECT_EQ(Bottles().size(), 0u);
}

// Two loaders in one run share the kept levels, so level 1 must come out the same although the
// second loader's file says otherwise.
TEST_F(GenerateBottleFromFileTest, TheFirstBuildOfALevelIsKeptEvenWhenTheFilesChange) {
    levelIndex.SetValue(1);
    {
        auto& loader = AddFileLoader();
        loader.levelDataFiles = WriteLevels({"[[1,1,1,1]]", "[[2,2,3,3]]"});
        loader.Init();
    }
    // Another level template in the same run, with level 1's file now different.
    auto& again = AddFileLoader();
    again.levelDataFiles = {WriteLevel("other-0", "[[4,4,4,4]]"), WriteLevel("other-1", "[[4,1,4,1]]")};
    again.Init();

    // Both loaders fill the same generator, hence two bottles. The second one repeats the kept
    // Green=>50 Blue=>50 and not the four layers of other-1.
    EXPECT_EQ(DefaultsOfBottles(), (Texts{"Green=>50 Blue=>50", "Green=>50 Blue=>50"}));
    // The file is still read every time.
    EXPECT_EQ(LoadedFiles(), (Texts{"level-0001", "other-1"}));
    ASSERT_EQ(GenerateBottleFromFile::MemorySavedDict().size(), 1u);
    EXPECT_EQ(Text(GenerateBottleFromFile::MemorySavedDict().at(1)), (Texts{"Green=>50 Blue=>50"}));

    // A fresh process reads the new file.
    GenerateBottleFromFile::ResetMemorySavedDictForTests();
    // With nothing kept for level 1, the data passed in is what comes back. Slots 4, 1, 4, 1 read
    // from the end give Red, Yellow, Red, Yellow, with no equal neighbours to merge.
    EXPECT_EQ(Text(GenerateBottleFromFile::GetSavedBottlesData(1, again.GetBottlesData(1))),
              (Texts{"Red=>25 Yellow=>25 Red=>25 Yellow=>25"}));
}

// Pours in a running level and then checks the kept entry, which has to stay as the file gave it
// for a later build to start from the beginning.
TEST_F(GenerateBottleFromFileTest, PlayingALevelLeavesItsKeptDataAlone) {
    auto& loader = AddFileLoader();
    loader.levelDataFiles = WriteLevels({"[[1,1,2,2, 2,2,1,1, 0,0,0,0]]"});
    levelIndex.SetValue(0);
    board.Init();
    Step(2);
    ASSERT_TRUE(board.Initialised());
    Bottles()[0]->TriggerOnTap();
    Bottles()[2]->TriggerOnTap();
    for (int i = 0; i < 300; ++i)
        Step();
    // Confirms that the pour really took place, otherwise the check on the kept data would prove
    // nothing. Only the first seven characters are compared, because the current data can list
    // more than colours, such as a Null entry.
    EXPECT_EQ(Text(Bottles()[2]->CurrentColorsData()).substr(0, 7), "Red=>50");
    EXPECT_EQ(Text(GenerateBottleFromFile::MemorySavedDict().at(0)),
              (Texts{"Blue=>50 Red=>50", "Red=>50 Blue=>50", ""}));
}

// Starts from six bottles because the seventh changes the layout from one row to two, so the old
// bottles have to move as well.
TEST_F(GenerateBottleFromFileTest, TheExtraBottleIsEmptyNamedBottleAddAndEveryBottleMovesToTheNewLayout) {
    auto& loader = AddFileLoader();
    loader.levelDataFiles = WriteLevels({"[[1,1,1,1, 2,2,2,2, 3,3,3,3, 4,4,4,4, 1,2,3,4, 0,0,0,0]]"});
    levelIndex.SetValue(0);
    board.Init();
    Step(2);
    ASSERT_TRUE(board.Initialised());
    ASSERT_EQ(Bottles().size(), 6u);
    // Six bottles fit in one row: the last is 2.5 spacings of 1.5 from the centre, at 3.75.
    EXPECT_EQ(Bottles()[5]->transform().LocalPosition(), (engine::Vec3{3.75f, 0, 0}));

    board.AddBottle();
    ASSERT_EQ(Bottles().size(), 7u);
    decant::BottleView& added = *Bottles()[6];
    EXPECT_EQ(added.gameObject().Name(), "Bottle Add");
    EXPECT_TRUE(added.DefaultColors().empty());
    EXPECT_TRUE(added.IsEmpty());
    // Seven bottles are laid out as rows of four and three, 3.0 apart, at y = 1.5 and y = -1.5.
    // The row of three has x = -1.5, 0 and 1.5, so bottle 4 starts it and the added bottle ends
    // it. No frame is stepped between adding and checking.
    EXPECT_EQ(added.transform().LocalPosition(), (engine::Vec3{1.5f, -1.5f, 0}));
    EXPECT_EQ(Bottles()[0]->transform().LocalPosition(), (engine::Vec3{-2.25f, 1.5f, 0}));
    EXPECT_EQ(Bottles()[4]->transform().LocalPosition(), (engine::Vec3{-1.5f, -1.5f, 0}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "===BottleCount:7==="));
    // The extra bottle is not part of the level: it is not kept.
    EXPECT_EQ(GenerateBottleFromFile::MemorySavedDict().at(0).size(), 6u);
}

// The board takes a bottle's default position from where it stands while being wired, so the
// loader must have placed the bottles by then. A late placement would show the template's y = 9
// here.
TEST_F(GenerateBottleFromFileTest, TheBoardWiresTheBottlesWhereTheLoaderPlacedThem) {
    auto& loader = AddFileLoader();
    loader.levelDataFiles = WriteLevels({"[[1,1,2,2, 2,2,1,1, 0,0,0,0]]"});
    levelIndex.SetValue(0);
    board.Init();
    Step(2);
    ASSERT_TRUE(board.Initialised());
    const std::vector<decant::BottleView*> bottles = Bottles();
    ASSERT_EQ(bottles.size(), 3u);
    EXPECT_EQ(bottles[0]->DefaultPosition(), (engine::Vec3{-1.5f, 0, 0}));
    EXPECT_EQ(bottles[2]->DefaultPosition(), (engine::Vec3{1.5f, 0, 0}));
    // Current data is the default layers with a Null entry after them, which DefaultColors does
    // not have.
    EXPECT_EQ(Text(bottles[0]->CurrentColorsData()), "Blue=>50 Red=>50 Null=>25");
    EXPECT_TRUE(bottles[2]->IsEmpty());
}

// The scan covers the whole list and carries on past files it cannot use, logging each of them as
// left out.
TEST_F(GenerateBottleFromFileTest, TheLargestColourNumberOfAllFilesIsLogged) {
    auto& loader = AddFileLoader();
    loader.levelDataFiles = WriteLevels({"[[1,2,3,3]]", R"({"slots": [7, 0, 2]})", "broken"});
    loader.levelDataFiles.push_back({"level-9999", folder / "missing.json"});
    loader.ShowMaxColorCount();
    // The number is taken as written in the file. It is not wrapped to the palette, where 7 would
    // play as colour 3.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Max Color Int: 7"));
    EXPECT_TRUE(log.ContainsText("Level file level-0002 is left out: not valid JSON"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Level file level-9999 is left out: it cannot be read"));
}

// The files are created out of order, so the sorted result cannot come from the order of creation.
// Names are listed without their extension.
TEST(LevelFileTest, AFolderListsItsJsonFilesInNameOrder) {
    decant::test::TempDir folder;
    for (const char* name : {"level-0002.json", "level-0000.json", "notes.txt", "level-0001.json"})
        std::ofstream(folder / name) << "[[1]]";
    // A folder whose name ends in .json must not be listed as a level.
    std::filesystem::create_directory(folder / "sub.json");
    const std::vector<LevelFile> files = LevelFile::ListFolder(folder.Path());
    Texts names;
    for (const LevelFile& file : files)
        names.push_back(file.name);
    EXPECT_EQ(names, (Texts{"level-0000", "level-0001", "level-0002"}));
    EXPECT_EQ(files[1].ReadText(), "[[1]]");
    EXPECT_FALSE((LevelFile{"gone", folder / "gone.json"}.ReadText().has_value()));

    // There is no fixture here, so the test makes its own log capture, and it has to exist before
    // the call whose message it should catch.
    engine::CapturingLogSink log;
    EXPECT_TRUE(LevelFile::ListFolder(folder / "no-such-folder").empty());
    EXPECT_TRUE(log.ContainsText("Cannot list the level files in"));
}

} // namespace
