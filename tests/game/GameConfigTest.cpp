// The game's authored tuning: what a bad value gives (the message and the value used instead, or a
// refused load), that good data is taken as written, the files on disk, that the shipped data
// loads silently and lays out every level on the design screen, and that bottle counts far beyond
// it build at the clamped count.

#include "game/GameConfig.h"

#include "engine/core/Log.h"
#include "game/BottleArt.h"
#include "game/BottleShape.h"
#include "levels/AutoGenerateBottle.h"
#include "levels/BuilderScene.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::GameConfig;
using decant::LevelDifficult;
using Band = GameConfig::DifficultyBand;
using Source = GameConfig::LevelSource;

// The shipped data is read from below the source directory that the build passes in as a macro,
// not from anything a test writes.
const std::filesystem::path kAssets = std::filesystem::path(DECANT_SOURCE_DIR) / "assets";

// Twelve colours, enough for every level of the default tables.
std::string Palette(int count = 12) {
    // Names run C0, C1 and so on, so no name repeats and no warning about that disturbs a test.
    // The red part is i * 20 in two hex digits: the twelfth colour has 220, written DC. It holds
    // up to 13 colours (240, F0); a fourteenth would give 260, three digits, and a colour text of
    // the wrong length.
    std::string colors;
    for (int i = 0; i < count; ++i)
        colors +=
            fmt::format("{0}{{\"name\": \"C{1}\", \"color\": \"#{2:02X}0000\"}}", i ? ", " : "", i, i * 20);
    return fmt::format("{{\"colors\": [{0}]}}", colors);
}

// A file that cannot be opened gives an empty string, not an error, so a missing asset shows up
// later as a failed parse.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks for the text anywhere in a message of exactly this level. A caller can give just the part
// that matters, and further lines in the log do not make it fail; a test that wants silence checks
// Lines() for emptiness instead.
bool HasLine(const engine::CapturingLogSink& log, engine::LogLevel level, const std::string& text) {
    // Kept in one variable so that begin and end below belong to the same vector, whatever Lines()
    // returns.
    const std::vector<engine::LogLine> lines = log.Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const engine::LogLine& line) {
        return line.level == level && line.message.find(text) != std::string::npos;
    });
}

// Joins what was logged into one text, streamed into the assertions so that a failure shows the
// messages that did come.
std::string Messages(const engine::CapturingLogSink& log) {
    std::string all;
    for (const std::string& message : log.Messages())
        all += message + "\n";
    return all;
}

// Runs one table of faulty inputs through Parse. Each row pairs a game text with a palette text,
// and the row's check receives the config that comes out. Out-of-range numbers are moved to a
// legal value or the default, wrong types keep the default, and faults that leave no level
// template or no usable palette refuse the load.
TEST(GameConfigTest, BadValuesAreNamedAndGiveTheSafeValueOrRefuseTheLoad) {
    using engine::LogLevel;
    // The message is matched as a fragment at the given level, so one row of a group can pin the
    // full wording, with the file name, while the others give only the part that differs.
    struct Case {
        std::string game;
        std::string palette;
        LogLevel level;
        std::string message;
        // Empty: the load is refused.
        std::function<void(const GameConfig&)> check;
    };
    const std::string palette = Palette();
    // Makes the check for one expected weight. The number is captured by value because the
    // returned lambda outlives this call. A whole number out of line is moved to a legal one (3
    // gives 4, 102 gives 104, 2147483647 gives 1000000), while 100.5 and the string "100" are not
    // converted and leave the default 100.
    const auto weight = [](int expected) {
        return [expected](const GameConfig& c) { EXPECT_EQ(c.bottle.fullWeight, expected); };
    };
    // A bad fraction becomes 1, also where both members are legal alone: a weight of 1000000 and a
    // fraction of 0.0001 are each in range, but together they make too large a capacity, and it is
    // the fraction that gives way.
    const auto percent = [](const GameConfig& c) { EXPECT_EQ(c.bottle.fullPercent, 1.0f); };
    // Rows below capture this by reference, so it has to be declared before the table and live as
    // long as the table does.
    const GameConfig defaults;
    // How far a fallback reaches differs by row. A bad speed or size resets that member alone,
    // whereas two saved keys with the same text put the whole set of keys back to the defaults,
    // the first of the two included.
    const std::vector<Case> cases = {
        {R"({"bottle": {"fullWeight": 0}})", palette, LogLevel::Error,
         "game.json: bottle.fullWeight is 0, not a multiple of 4 from 4 to 1000000; using 4", weight(4)},
        {R"({"bottle": {"fullWeight": 3}})", palette, LogLevel::Error, "bottle.fullWeight is 3", weight(4)},
        {R"({"bottle": {"fullWeight": -8}})", palette, LogLevel::Error, "bottle.fullWeight is -8", weight(4)},
        {R"({"bottle": {"fullWeight": 102}})", palette, LogLevel::Error, "using 104", weight(104)},
        {R"({"bottle": {"fullWeight": 2147483647}})", palette, LogLevel::Error, "using 1000000",
         weight(GameConfig::kMaxFullWeight)},
        {R"({"bottle": {"fullWeight": 100.5}})", palette, LogLevel::Error,
         "bottle.fullWeight must be a whole number; it keeps 100", weight(100)},
        {R"({"bottle": {"fullWeight": "100"}})", palette, LogLevel::Error,
         "bottle.fullWeight must be a whole", weight(100)},
        {R"({"bottle": {"fullPercent": 0}})", palette, LogLevel::Error,
         "game.json: bottle.fullPercent is 0, outside (0, 1]; using 1", percent},
        {R"({"bottle": {"fullPercent": -0.5}})", palette, LogLevel::Error, "bottle.fullPercent is -0.5",
         percent},
        {R"({"bottle": {"fullPercent": 1.25}})", palette, LogLevel::Error, "bottle.fullPercent is 1.25",
         percent},
        {R"({"bottle": {"fullWeight": 1000000, "fullPercent": 0.0001}})", palette, LogLevel::Error,
         "makes a capacity of more than", percent},
        {R"({"bottle": {"transferSpeed": 0, "moveSpeed": -2, "rotateSpeed": 0}})", palette, LogLevel::Error,
         "bottle.transferSpeed is 0, not above 0; using 2.5",
         [&](const GameConfig& c) {
             // Three faults in one object: each member falls back on its own, though only the
             // message for the first is matched.
             EXPECT_EQ(c.bottle.transferSpeed, defaults.bottle.transferSpeed);
             EXPECT_EQ(c.bottle.moveSpeed, defaults.bottle.moveSpeed);
             EXPECT_EQ(c.bottle.rotateSpeed, defaults.bottle.rotateSpeed);
         }},
        {R"({"layout": {"pixelsPerUnit": 0, "designHeight": -1}})", palette, LogLevel::Error,
         "layout.pixelsPerUnit is 0, not above 0; using 100",
         [](const GameConfig& c) { EXPECT_EQ(c.layout, GameConfig::Layout{}); }},
        {R"({"layout": {"hudTop": -5, "hudBottom": 100}})", palette, LogLevel::Error,
         "layout.hudTop is -5, below 0; using 210",
         [&](const GameConfig& c) {
             // The fault in hudTop must not cost the valid hudBottom beside it, so 100 stays.
             EXPECT_EQ(c.layout.hudTop, defaults.layout.hudTop);
             EXPECT_EQ(c.layout.hudBottom, 100.0f);
         }},
        {R"({"layout": {"hudTop": 1000, "hudBottom": 920}})", palette, LogLevel::Error,
         "layout.hudTop and hudBottom (1000 and 920) leave no room in the 1920 pixels of the height; using "
         "210 and 240",
         [&](const GameConfig& c) {
             // Neither value is wrong alone, but 1000 + 920 = 1920 uses up the whole height and
             // leaves nothing for the board. As neither can be blamed, both go back to their
             // defaults.
             EXPECT_EQ(c.layout.hudTop, defaults.layout.hudTop);
             EXPECT_EQ(c.layout.hudBottom, defaults.layout.hudBottom);
         }},
        {R"({"layout": {"scale": 0}})", palette, LogLevel::Error,
         "layout.scale is 0, not above 0; using 0.85",
         [&](const GameConfig& c) { EXPECT_EQ(c.layout.scale, defaults.layout.scale); }},
        {R"({"layout": {"space": {"x": "wide", "y": 3}}})", palette, LogLevel::Error,
         "layout.space.x must be a number; it keeps 1.7",
         [](const GameConfig& c) {
             // The fallback works inside a vector too: x keeps 1.7 because "wide" is no number,
             // and y is still taken as 3.
             EXPECT_EQ(c.layout.space, (engine::Vec2{1.7f, 3.0f}));
         }},
        {R"({"bottle": {"heightDrop": 1e300}})", palette, LogLevel::Error,
         "bottle.heightDrop must be a number; it keeps 2.8",
         [&](const GameConfig& c) { EXPECT_EQ(c.bottle.heightDrop, defaults.bottle.heightDrop); }},
        {R"({"bottle": 100})", palette, LogLevel::Error, "game.json: bottle must be an object",
         [&](const GameConfig& c) { EXPECT_EQ(c.bottle, defaults.bottle); }},
        {R"({"bottle": {"fullWieght": 96}})", palette, LogLevel::Warning,
         "bottle.fullWieght is not a member this game reads", weight(100)},
        {R"({"board": {"showHelp": null}})", palette, LogLevel::Error, "board.showHelp is null",
         [](const GameConfig& c) { EXPECT_FALSE(c.board.showHelp); }},
        {R"({"procedural": {"bottleCountLoop": []}})", palette, LogLevel::Error,
         "game.json: procedural.bottleCountLoop is empty; using the default loop",
         [](const GameConfig& c) { EXPECT_EQ(c.bottleCountLoop, GameConfig::DefaultBottleCountLoop()); }},
        {R"({"procedural": {"bottleCountManual": [3, 2, -1], "bottleCountLoop": [9, 0]}})", palette,
         LogLevel::Error,
         "procedural.bottleCountManual[1] is 2, below 3 bottles, which makes a level without liquid; using 3",
         [](const GameConfig& c) {
             // A level of n bottles needs n - 2 colours, so 3 is the smallest count with any
             // liquid. Counts below it are raised in place and the list keeps its length: 3, 2, -1
             // becomes 3, 3, 3. Both tables go through the same check.
             EXPECT_EQ(c.bottleCountManual, (std::vector<int>{3, 3, 3}));
             EXPECT_EQ(c.bottleCountLoop, (std::vector<int>{9, 3}));
         }},
        {R"({"procedural": {"bottleCountManual": [3, 200], "bottleCountLoop": [9, 1000000]}})", palette,
         LogLevel::Error,
         "game.json: procedural.bottleCountManual[1] is 200, more than the 17 bottles the layout fits beside "
         "the extra bottle; using 17",
         [](const GameConfig& c) {
             // Counts above the limit are lowered in place, in both tables, and the good entries
             // before them stay as they are.
             EXPECT_EQ(c.bottleCountManual, (std::vector<int>{3, GameConfig::kMaxBottleCount}));
             EXPECT_EQ(c.bottleCountLoop, (std::vector<int>{9, GameConfig::kMaxBottleCount}));
         }},
        {R"({"procedural": {"bottleCountLoop": [17, 18, 1000000]}})", palette, LogLevel::Error,
         "procedural.bottleCountLoop[2] is 1000000, more than the 17 bottles",
         [](const GameConfig& c) {
             // The limit itself is legal: 17 passes unchanged, 18 is the first count to be
             // lowered.
             EXPECT_EQ(c.bottleCountLoop, (std::vector<int>{17, 17, 17}));
         }},
        {R"({"procedural": {"bottleCountLoop": [9, 0]}})", palette, LogLevel::Error,
         "procedural.bottleCountLoop[1] is 0",
         [](const GameConfig& c) {
             EXPECT_EQ(c.bottleCountLoop, (std::vector<int>{9, 3}));
         }},
        {R"({"procedural": {"bottleCountLoop": [9, "ten", 11]}})", palette, LogLevel::Error,
         R"(procedural.bottleCountLoop[1] is "ten", not a whole number; it is dropped)",
         [](const GameConfig& c) {
             // An entry that is no whole number has no nearest legal count, so it is removed
             // rather than replaced. The list gets shorter and later entries move up: 11 goes from
             // index 2 to index 1.
             EXPECT_EQ(c.bottleCountLoop, (std::vector<int>{9, 11}));
         }},
        {R"({"procedural": {"bottleCountLoop": [16]}})", Palette(12), LogLevel::Warning,
         "procedural.bottleCountLoop has levels of 16 bottles, which need 14 colours, and palette.json has "
         "12",
         [](const GameConfig& c) { EXPECT_EQ(c.bottleCountLoop, (std::vector<int>{16})); }},
        {R"({"difficulty": []})", palette, LogLevel::Error, "game.json: difficulty holds no band",
         [](const GameConfig& c) {
             // An empty list does not bring back the default table. It gives a single Normal band
             // from 3 bottles, unlike a value that is not a list at all, which keeps the default
             // table.
             EXPECT_EQ(c.difficulty, (std::vector<Band>{{3, LevelDifficult::Normal}}));
         }},
        {R"({"difficulty": [{"bottleCount": 5, "difficult": "Medium"}]})", palette, LogLevel::Error,
         "difficulty[0] needs a whole bottleCount and a difficult of Easy, Normal, Hard or VeryHard",
         [](const GameConfig& c) {
             // The only band is unusable and is dropped, which leaves the same result as an empty
             // list.
             EXPECT_EQ(c.difficulty, (std::vector<Band>{{3, LevelDifficult::Normal}}));
         }},
        {R"({"difficulty": [{"bottleCount": 9, "difficult": "Hard"}, {"bottleCount": 5, "difficult": "Easy"},
                            {"bottleCount": 7, "difficult": "Normal"}]})",
         palette, LogLevel::Error,
         "difficulty is not in ascending order of bottleCount; the bands are sorted",
         [](const GameConfig& c) {
             // The bands are kept and reordered, each one taking its difficulty along: 9, 5, 7
             // becomes 5, 7, 9.
             EXPECT_EQ(c.difficulty, (std::vector<Band>{{5, LevelDifficult::Easy},
                                                        {7, LevelDifficult::Normal},
                                                        {9, LevelDifficult::Hard}}));
         }},
        {R"({"difficulty": [{"bottleCount": 5, "difficult": "Easy"}, {"bottleCount": 5, "difficult": "Hard"}]})",
         palette, LogLevel::Error, "difficulty has a second band for 5 bottles",
         [](const GameConfig& c) {
             // Of two bands for the same count the first one written wins; the Hard band is
             // dropped.
             EXPECT_EQ(c.difficulty, (std::vector<Band>{{5, LevelDifficult::Easy}}));
         }},
        {R"({"difficulty": {"bottleCount": 5}})", palette, LogLevel::Error,
         "difficulty must be a list of bands; it keeps the default table",
         [](const GameConfig& c) { EXPECT_EQ(c.difficulty, GameConfig::DefaultDifficulty()); }},
        {R"({"savedKeys": {"levelIndex": ""}})", palette, LogLevel::Error,
         R"(savedKeys.levelIndex is empty; using "LevelIndex")",
         [](const GameConfig& c) { EXPECT_EQ(c.savedKeys, GameConfig::SavedKeys{}); }},
        {R"({"savedKeys": {"levelIndex": "Level", "showHelp": "Level"}})", palette, LogLevel::Error,
         R"(savedKeys.showHelp repeats the key "Level" of savedKeys.levelIndex)",
         [](const GameConfig& c) { EXPECT_EQ(c.savedKeys, GameConfig::SavedKeys{}); }},
        {R"({"levelViews": ["file", "random", "procedural"]})", palette, LogLevel::Error,
         R"(levelViews[1] is "random", neither "file" nor "procedural"; it is dropped)",
         [](const GameConfig& c) {
             // Dropping an unknown template is enough as long as another remains. When nothing
             // remains, as with a list holding only the number 3, the load is refused.
             EXPECT_EQ(c.levelViews, (std::vector{Source::File, Source::Procedural}));
         }},
        {R"({"levelViews": "file"})", palette, LogLevel::Error, "levelViews must be a list",
         [](const GameConfig& c) { EXPECT_EQ(c.levelViews, std::vector{Source::File}); }},
        {R"({"levelViews": []})",
         palette,
         LogLevel::Error,
         "game.json: levelViews holds no level template; the game cannot start",
         {}},
        {R"({"levelViews": [3]})", palette, LogLevel::Error, "levelViews holds no level template", {}},
        {"{}",
         R"({"colors": []})",
         LogLevel::Error,
         "palette.json: colors must list at least one colour; the game cannot start",
         {}},
        {"{}", "{}", LogLevel::Error, "palette.json: colors must list at least one colour", {}},
        {"{}",
         R"({"colors": [{"name": "Red", "color": "#FF0000"}, {"name": "Blue", "color": "blue"}]})",
         LogLevel::Error,
         "palette.json: colors[1] needs a name and a colour like #RRGGBB",
         {}},
        {"{}", R"({"colors": [{"color": "#FF0000"}]})", LogLevel::Error, "colors[0] needs a name", {}},
        {"{}", R"({"colors": [{"name": "Red", "color": "#FF0000"}, {"name": "Red", "color": "#00FF00"}]})",
         LogLevel::Warning, R"(palette.json: colors[1] repeats the name "Red")",
         [](const GameConfig& c) { EXPECT_EQ(c.palette.size(), 2u); }},
        {"{", palette, LogLevel::Error, "game.json must hold one JSON object; the game cannot start", {}},
        {"[]", palette, LogLevel::Error, "game.json must hold one JSON object", {}},
        {"{}", "[1]", LogLevel::Error, "palette.json must hold one JSON object", {}},
    };
    for (const Case& c : cases) {
        // Both texts name the row in a failure; the palette is cut to 60 characters because the
        // twelve-colour one is long.
        SCOPED_TRACE(c.game + " / " + c.palette.substr(0, 60));
        // It is not handed to Parse, so it must exist before the call to catch its messages. A new
        // one per row keeps a message of an earlier row from satisfying this one.
        engine::CapturingLogSink log;
        const std::optional<GameConfig> config = GameConfig::Parse(c.game, c.palette);
        EXPECT_TRUE(HasLine(log, c.level, c.message)) << Messages(log);
        // An empty std::function converts to false, so this one comparison covers both kinds of
        // row. It is an ASSERT because going on with a config and no check would call an empty
        // function, which throws; a mismatch therefore also ends the rows after it.
        ASSERT_EQ(config.has_value(), static_cast<bool>(c.check));
        if (config) c.check(*config);
    }
}

// Picks legal values at or near an edge, to show that the checks do not reject too much: a
// fraction of exactly 1, an effect time of 0, a negative angle, zero and negative spacing, an
// empty manual table. The unknown top-level "ads" passes silently, whereas an unknown member
// inside "bottle" is warned about.
TEST(GameConfigTest, ValidDataIsTakenAsWrittenWithoutAMessage) {
    const char* const game = R"({
        "bottle": {"fullWeight": 40, "fullPercent": 1, "heightPickup": 0.5, "heightDrop": 3,
                   "moveSpeed": 10, "rotateSpeed": 45, "transferSpeed": 4, "startAngle": -20},
        "board": {"ruleMustSameColor": false, "effectCompleteLevelTime": 0, "allowFastTransfer": false,
                  "onlyOneBottlePickup": true, "defaultCanAddBottle": false, "showHelp": true},
        "savedKeys": {"levelIndex": "Lv", "enableDiffColor": "Diff", "canAddBottle": "Add", "showHelp": "Help"},
        "layout": {"designWidth": 720, "designHeight": 1280, "pixelsPerUnit": 64,
                   "space": {"x": 0, "y": -2}, "position": {"x": 1, "y": -1}},
        "difficulty": [{"bottleCount": 2, "difficult": 3}, {"bottleCount": 20, "difficult": "Normal"}],
        "procedural": {"bottleCountManual": [], "bottleCountLoop": [3]},
        "levelViews": ["procedural", "file"],
        "ads": {"anything": "belongs to another asset"}
    })";
    // One colour has eight lower-case hex digits with alpha, the other six upper-case ones
    // without.
    const char* const palette =
        R"({"colors": [{"name": "Red", "color": "#ff000080"}, {"name": "Sky", "color": "#3399CC"}]})";
    engine::CapturingLogSink log;
    const std::optional<GameConfig> config = GameConfig::Parse(game, palette);
    ASSERT_TRUE(config.has_value());
    EXPECT_TRUE(log.Lines().empty()) << Messages(log);

    ASSERT_EQ(config->palette.size(), 2u);
    EXPECT_EQ(config->palette[0].name, "Red");
    // The last pair of digits is alpha: 80 in hex is 128, so 128 / 255. The six-digit colour below
    // gets an alpha of 1.
    EXPECT_EQ(config->palette[0].color, (engine::Color{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
    EXPECT_EQ(config->palette[1].color, (engine::Color{0x33 / 255.0f, 0x99 / 255.0f, 0xCC / 255.0f, 1.0f}));
    // These expected values are positional, so inserting or reordering a field in the config's
    // structs has to be followed here. Neighbours of the same type would otherwise swap without a
    // compile error.
    EXPECT_EQ(config->bottle, (GameConfig::BottleTuning{40, 1.0f, 0.5f, 3.0f, 10.0f, 45.0f, 4.0f, -20.0f}));
    EXPECT_EQ(config->board, (GameConfig::BoardTuning{false, 0.0f, false, true, false, true}));
    EXPECT_EQ(config->savedKeys, (GameConfig::SavedKeys{"Lv", "Diff", "Add", "Help"}));
    // The members after position are left out here and in the JSON alike, so this also checks that
    // a partly written layout keeps the defaults for the rest.
    EXPECT_EQ(config->layout, (GameConfig::Layout{720.0f, 1280.0f, 64.0f, {0.0f, -2.0f}, {1.0f, -1.0f}}));
    // A difficulty may be given as a number or a name: 3 reads as VeryHard. Band counts are not
    // held to the limits of the procedural tables, so 2 and 20 both stand.
    EXPECT_EQ(config->difficulty,
              (std::vector<Band>{{2, LevelDifficult::VeryHard}, {20, LevelDifficult::Normal}}));
    EXPECT_TRUE(config->bottleCountManual.empty());
    EXPECT_EQ(config->bottleCountLoop, std::vector<int>{3});
    EXPECT_EQ(config->levelViews, (std::vector{Source::Procedural, Source::File}));
}

// An empty object is legal for the game text, but the palette has no fallback and must still be
// supplied.
TEST(GameConfigTest, MissingMembersKeepTheDefaults) {
    engine::CapturingLogSink log;
    const std::optional<GameConfig> config = GameConfig::Parse("{}", Palette());
    ASSERT_TRUE(config.has_value());
    EXPECT_TRUE(log.Lines().empty()) << Messages(log);
    const GameConfig defaults;
    EXPECT_EQ(config->bottle, defaults.bottle);
    EXPECT_EQ(config->board, defaults.board);
    EXPECT_EQ(config->savedKeys, defaults.savedKeys);
    EXPECT_EQ(config->layout, defaults.layout);
    EXPECT_EQ(config->difficulty, GameConfig::DefaultDifficulty());
    EXPECT_EQ(config->bottleCountManual, GameConfig::DefaultBottleCountManual());
    EXPECT_EQ(config->bottleCountLoop, GameConfig::DefaultBottleCountLoop());
    // Parse is given no folder, so a "file" template draws no complaint here; only Load compares
    // it with the level files on disk.
    EXPECT_EQ(config->levelViews, std::vector{Source::File});
    // The defaults pass their own checks.
    EXPECT_EQ(defaults.bottle.fullWeight % 4, 0);
    EXPECT_TRUE(std::is_sorted(defaults.difficulty.begin(), defaults.difficulty.end(),
                               [](const Band& a, const Band& b) { return a.bottleCount < b.bottleCount; }));
}

// The test framework builds a new fixture for each test, so every test here writes into a
// temporary folder of its own.
class GameConfigFilesTest : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& text) {
        // An output stream does not create folders, so those in a name such as
        // levels/level-0010.json are made first. For a plain name this is the folder itself, which
        // already exists.
        std::filesystem::create_directories((folder / name).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Load reads it.
        std::ofstream(folder / name) << text;
    }
    decant::test::TempDir folder;
};

// Three of the six files count. The others each break one condition: test_board.json lacks the
// level- prefix, level-0003.txt has another extension, and level-0001.json lies outside levels.
// They are written out of order so that the result cannot come from the order of creation, and the
// padded numbers make name order the same as number order.
TEST_F(GameConfigFilesTest, ListsTheLevelFilesInNameOrder) {
    Write("game.json", "{}");
    Write("palette.json", Palette());
    for (const char* name : {"levels/level-0010.json", "levels/level-0002.json", "levels/level-0000.json",
                             "levels/test_board.json", "levels/level-0003.txt", "level-0001.json"})
        Write(name, R"({"slots": []})");
    engine::CapturingLogSink log;
    const std::optional<GameConfig> config = GameConfig::Load(folder.Path());
    ASSERT_TRUE(config.has_value());
    EXPECT_TRUE(log.Lines().empty()) << Messages(log);
    std::vector<std::string> names;
    for (const std::filesystem::path& file : config->levelFiles)
        names.push_back(file.lexically_relative(folder.Path()).string());
    EXPECT_EQ(names, (std::vector<std::string>{"levels/level-0000.json", "levels/level-0002.json",
                                               "levels/level-0010.json"}));
    EXPECT_EQ(config->levelViews, std::vector{Source::File});
}

// No levels folder is made at all, and the load still succeeds. Each "file" entry is swapped in
// place, so the list keeps its three entries.
TEST_F(GameConfigFilesTest, FileTemplatesWithoutLevelFilesPlayProceduralLevels) {
    Write("game.json", R"({"levelViews": ["file", "procedural", "file"]})");
    Write("palette.json", Palette());
    engine::CapturingLogSink log;
    const std::optional<GameConfig> config = GameConfig::Load(folder.Path());
    ASSERT_TRUE(config.has_value());
    EXPECT_TRUE(HasLine(log, engine::LogLevel::Error,
                        "game.json: levelViews has a \"file\" template and " + (folder / "levels").string() +
                            " holds no level-*.json; those levels are procedural"))
        << Messages(log);
    EXPECT_EQ(config->levelViews, (std::vector{Source::Procedural, Source::Procedural, Source::Procedural}));
}

TEST_F(GameConfigFilesTest, AMissingFileRefusesTheLoad) {
    for (const char* present : {"game.json", "palette.json"}) {
        SCOPED_TRACE(present);
        // A folder per round instead of the fixture's, as the file written in the first round
        // would otherwise complete the pair in the second.
        decant::test::TempDir only;
        // The file that is present holds valid content, which leaves the missing one as the only
        // reason to refuse.
        std::ofstream(only / present) << (std::string(present) == "game.json" ? "{}" : Palette());
        const std::string missing = std::string(present) == "game.json" ? "palette.json" : "game.json";
        engine::CapturingLogSink log;
        EXPECT_FALSE(GameConfig::Load(only.Path()).has_value());
        EXPECT_TRUE(HasLine(log, engine::LogLevel::Error,
                            "Cannot read " + (only / missing).string() + "; the game cannot start"))
            << Messages(log);
    }
}

TEST(ShippedGameConfigTest, LoadsWithoutAMessage) {
    engine::CapturingLogSink log;
    // Uses Parse on the two texts, so the level files themselves play no part in this test.
    const std::optional<GameConfig> config = GameConfig::Parse(ReadText(kAssets / GameConfig::kGameFile),
                                                               ReadText(kAssets / GameConfig::kPaletteFile));
    ASSERT_TRUE(config.has_value());
    EXPECT_TRUE(log.Lines().empty()) << Messages(log);
    EXPECT_EQ(config->bottle.fullWeight, 100);
    // The key names where a player's progress is stored; under another key, values saved earlier
    // would no longer be found.
    EXPECT_EQ(config->savedKeys.levelIndex, "LevelIndex");
    EXPECT_EQ(config->levelViews, std::vector{Source::File});
    // Every procedural level finds a colour of its own in the palette.
    for (const std::vector<int>* table : {&config->bottleCountManual, &config->bottleCountLoop})
        for (const int count : *table)
            EXPECT_LE(static_cast<std::size_t>(count - 2), config->palette.size());
}

// Rows as the bottle layout makes them: one row up to 3 bottles, otherwise at most 6 a row, as
// even as can be, the last row taking the rest.
std::vector<int> RowLengths(int count) {
    // This repeats the arithmetic of the layout under test and has to change together with it. For
    // 13 bottles: 13 / 6 rounds up to 3 rows, 13 / 3 rounds up to 5 a row, giving 5, 5, 3.
    if (count <= 3) return {count};
    const int rows = static_cast<int>(std::ceil(static_cast<float>(count) / 6.0f));
    const int perRow = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(rows)));
    // All rows but the last are full. With 4 to 6 bottles there is one row, this vector starts
    // empty and the line below adds the whole count.
    std::vector<int> lengths(static_cast<std::size_t>(rows - 1), perRow);
    lengths.push_back(count - perRow * (rows - 1));
    return lengths;
}

// Works out by arithmetic alone where the outermost bottles of each row would stand, in world
// units, and compares their edges with the free area. No scene is built, so a change in the
// layout's own formula must be carried over here.
TEST(ShippedGameConfigTest, EveryLevelFitsTheDesignScreen) {
    const std::optional<GameConfig> config = GameConfig::Parse(ReadText(kAssets / GameConfig::kGameFile),
                                                               ReadText(kAssets / GameConfig::kPaletteFile));
    ASSERT_TRUE(config.has_value());
    const GameConfig::Layout& layout = config->layout;
    // The bottle the game draws: its glass picture around its centre and the lid of a completed
    // bottle, from the shipped shape, and a touch area of at most 1.7 by 4.4. A lifted bottle rises
    // by heightPickup. The screen keeps its interface bands (layout.hudTop and hudBottom) at the top
    // and the bottom, and 0.2 at either side. (How high a pour reaches is HudBandTest's.)
    const std::optional<decant::BottleShape> shape = decant::BottleShape::Load(kAssets);
    ASSERT_TRUE(shape.has_value());
    // The rows' object is scaled by layout.scale: the bottles and their spacing shrink with it, the
    // lift does not.
    const float scale = layout.scale;
    const float halfWidth = scale * shape->size.x / 2.0f;
    const float halfHeight = scale * shape->size.y / 2.0f;
    const float lidTop = scale * (shape->lid.y + decant::BottleArt::LidSize(*shape).y / 2.0f);
    constexpr engine::Vec2 kTouch{1.7f, 4.4f};
    // The higher of a lifted bottle's glass and a resting bottle's lid, not the sum of both. The
    // lift is added after scaling because the scale does not apply to it.
    const float top = std::max(halfHeight + config->bottle.heightPickup, lidTop);
    // Pixels become world units by dividing by pixelsPerUnit, and halving measures from the middle
    // of the screen.
    const float halfScreenWidth = layout.designWidth / layout.pixelsPerUnit / 2.0f;
    const float halfScreenHeight = layout.designHeight / layout.pixelsPerUnit / 2.0f;
    const float left = -halfScreenWidth + 0.2f;
    const float right = halfScreenWidth - 0.2f;
    // With the default height of 1920, 100 pixels per unit and bands of 210 and 240, the free area
    // runs from -9.6 + 2.4 = -7.2 up to 9.6 - 2.1 = 7.5.
    const float ceiling = halfScreenHeight - layout.hudTop / layout.pixelsPerUnit;
    const float floor = -halfScreenHeight + layout.hudBottom / layout.pixelsPerUnit;

    // Neighbours keep clear of each other, a lifted bottle of the row below included.
    EXPECT_GE(layout.space.x, kTouch.x);
    // Two rows are one scaled spacing apart, which must hold the lower half of the upper bottle
    // and everything the lower one reaches. The scale cannot be dropped here as in the touch
    // comparisons, since the unscaled lift is part of top.
    EXPECT_GE(scale * layout.space.y, halfHeight + top);
    EXPECT_GE(layout.space.y, kTouch.y);

    // Every count the procedural tables may hold, and one more for the extra bottle.
    for (int count = 1; count <= GameConfig::kMaxBottleCount + 1; ++count) {
        SCOPED_TRACE(count);
        const std::vector<int> rows = RowLengths(count);
        const float rowCount = static_cast<float>(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Centres the rows on position.y, the first one on top: with three rows they sit one
            // scaled spacing above it, on it and one below it.
            const float y = layout.position.y - scale * (layout.space.y * static_cast<float>(r) -
                                                         (rowCount - 1) * layout.space.y * 0.5f);
            const float k = static_cast<float>(rows[r]);
            // Each row is centred by its own length. Six bottles put the outermost centre 2.5
            // spacings out: 2.5 * 1.7 * 0.85 = 3.6125 units with the default spacing and scale.
            const float x = layout.position.x + scale * (k - 1) * layout.space.x * 0.5f; // the rightmost
            EXPECT_LE(y + top, ceiling);
            EXPECT_GE(y - halfHeight, floor);
            EXPECT_LE(x + halfWidth, right);
            // The leftmost bottle is the mirror image of the rightmost about position.x, which
            // need not be 0.
            EXPECT_GE(layout.position.x - (x - layout.position.x) - halfWidth, left);
        }
    }
}

// Procedural tables far above what fits, as an authored typo makes them: the level is built with
// the clamped count instead of stalling the frame or never finishing.
class OversizedBottleCountTest : public builderstest::BuilderScene {};

TEST_F(OversizedBottleCountTest, BuildsTheClampedCount) {
    // The builder's saved state is static and outlasts a test, so it is cleared before and again
    // after; levels left by one test must not reach another.
    decant::AutoGenerateBottle::ResetMemorySavedDictForTests();
    const std::optional<GameConfig> game = GameConfig::Parse(
        R"({"procedural": {"bottleCountManual": [200], "bottleCountLoop": [1000000]}})", Palette());
    ASSERT_TRUE(game.has_value());
    // The manual table has one entry, so level 1 lies beyond it.
    for (const int level : {0, 1}) {
        SCOPED_TRACE(level);
        // Each pass adds another builder to the same board object and leaves the earlier one in
        // place.
        auto& builder = boardObject.AddComponent<decant::AutoGenerateBottle>();
        builder.levelIndex = &levelIndex;
        builder.bottlesGenerator = &generator;
        builder.bottleConfig = &config;
        // These colours and the bottle config come from the scene fixture; only the two count
        // tables are taken from the parsed text.
        builder.colorObjects = palette;
        builder.bottleCountManual = game->bottleCountManual;
        builder.bottleCountLoop = game->bottleCountLoop;
        levelIndex.SetValue(level);
        // Bottles of the first pass are still there in the second, so the test counts the
        // increase, not the total.
        const std::size_t before = Bottles().size();
        builder.Init();
        EXPECT_EQ(Bottles().size() - before, static_cast<std::size_t>(GameConfig::kMaxBottleCount));
    }
    decant::AutoGenerateBottle::ResetMemorySavedDictForTests();
}

} // namespace
