// The decant-levels program as the build scripts use it: its answers to bad arguments, a small
// generated set that is the same for any thread count and passes its own check, and check
// finding each kind of broken file.

#include "StoredLevel.h"
#include "engine/image/Image.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace decant::test {
namespace {

namespace fs = std::filesystem;

// Runs the built program with its path placed in front of the given arguments.
ProgramResult Tool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{DECANT_LEVELS_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

// Read as binary so that comparing two files compares their exact bytes. A missing file gives an
// empty string, so existence has to be checked separately.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before the tool
// is started.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A final newline adds no empty entry, so the last element is the last line the tool printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A generated set shared by the tests below (generating is the slow part).
class DecantLevelsTool : public ::testing::Test {
protected:
    // Runs once for the whole suite. The exit code is not checked here, so each test asserts it
    // before relying on the files.
    static void SetUpTestSuite() {
        _temp = new TempDir();
        _result = new ProgramResult(Tool({"generate", "--seed", "5", "--count", "12", "--out",
                                          (_temp->Path() / "one").string(), "--jobs", "1"}));
    }
    // Deleting the temporary folder object also removes the generated set and whatever the tests
    // wrote beside it.
    static void TearDownTestSuite() {
        delete _result;
        delete _temp;
    }
    static fs::path Set() { return _temp->Path() / "one"; }

    static TempDir* _temp;
    static ProgramResult* _result;
};
TempDir* DecantLevelsTool::_temp = nullptr;
ProgramResult* DecantLevelsTool::_result = nullptr;

TEST(DecantLevelsToolArguments, BadArgumentsExitTwoWithAMessage) {
    TempDir temp;
    const std::string dir = temp.Path().string();
    const std::string file = (temp / "file.json").string();
    // The file really exists, so the cases that name it are refused for their arguments and not
    // for a missing file.
    WriteText(file, "{\"slots\": [1, 1, 1, 1]}");
    // The list covers missing and unknown commands, missing, malformed, out of range and repeated
    // options, stray extras, and a file or a missing path where a folder is needed.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"generate"},
        {"generate", "--seed", "1", "--count", "3"},
        {"generate", "--seed", "x", "--count", "3", "--out", dir},
        {"generate", "--seed", "-1", "--count", "3", "--out", dir},
        {"generate", "--seed", "1", "--count", "0", "--out", dir},
        {"generate", "--seed", "1", "--count", "10001", "--out", dir},
        {"generate", "--seed", "1", "--count", "3", "--out", dir, "--jobs", "0"},
        {"generate", "--seed", "1", "--seed", "2", "--count", "3", "--out", dir},
        {"generate", "--seed", "1", "--count", "3", "--out", dir, "extra"},
        {"generate", "--seed", "1", "--count", "3", "--out"},
        {"solve"},
        {"solve", file, file},
        {"solve", file, "--max-states", "0"},
        {"check"},
        {"check", file},
        {"check", dir, "--fast"},
        {"stats", dir, "--plot"},
        {"stats", (temp / "missing").string()},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProgramResult run = Tool(args);
        EXPECT_EQ(run.exitCode, 2);
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test. The message and the usage go to standard error, and standard output
        // stays empty.
        EXPECT_EQ(run.err.rfind("decant-levels: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("Usage: decant-levels"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}

TEST(DecantLevelsToolArguments, HelpDescribesEachCommand) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--help"}, "Usage: decant-levels COMMAND"},
        {{"generate", "--help"}, "Usage: decant-levels generate --seed N --count N --out DIR"},
        {{"solve", "--help"}, "Usage: decant-levels solve FILE"},
        {{"check", "--help"}, "Usage: decant-levels check DIR"},
        {{"stats", "--help"}, "Usage: decant-levels stats DIR [--plot FILE.png]"},
    };
    // Only the start of the help is compared, so the rest of its text can change freely. Unlike
    // the usage after an error, it goes to standard output with exit code 0.
    for (const auto& [args, start] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProgramResult run = Tool(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.rfind(start, 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(DecantLevelsTool, GenerateIsTheSameForAnyThreadCount) {
    ASSERT_EQ(_result->exitCode, 0) << _result->err;
    EXPECT_EQ(_result->out, "wrote 12 levels to " + Set().string() + " (seed 5)\n");
    const fs::path other = _temp->Path() / "other";
    // Same seed and count as the shared set, but four jobs instead of one.
    const ProgramResult again =
        Tool({"generate", "--seed", "5", "--count", "12", "--out", other.string(), "--jobs", "4"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    for (int i = 0; i < 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "level-%04d.json", i);
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(Set() / name));
        EXPECT_EQ(ReadText(Set() / name), ReadText(other / name));
    }
    // Numbering starts at 0, so twelve levels end at level-0011.
    EXPECT_FALSE(fs::exists(Set() / "level-0012.json"));
    const fs::path seven = _temp->Path() / "seven";
    ASSERT_EQ(Tool({"generate", "--seed", "7", "--count", "12", "--out", seven.string()}).exitCode, 0);
    // A different seed must change the result; otherwise the comparison above would also pass for
    // a tool that ignored its seed.
    EXPECT_NE(ReadText(Set() / "level-0011.json"), ReadText(seven / "level-0011.json"));
}

TEST_F(DecantLevelsTool, AGeneratedSetPassesCheckAndStats) {
    ASSERT_EQ(_result->exitCode, 0) << _result->err;
    // With --shortest the check must also come out without problems, which
    // SolvePrintsAShortestSolution leans on when it compares solution lengths.
    const ProgramResult check = Tool({"check", Set().string(), "--shortest"});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_EQ(check.out, "12 files, no problems\n");

    const fs::path plot = _temp->Path() / "plot.png";
    const ProgramResult stats = Tool({"stats", Set().string(), "--plot", plot.string()});
    EXPECT_EQ(stats.exitCode, 0) << stats.err;
    const auto lines = Lines(stats.out);
    // One heading, twelve level rows, and at least one more line for the averages.
    ASSERT_GT(lines.size(), 13u);
    EXPECT_EQ(lines[0].rfind("level", 0), 0u);
    EXPECT_NE(lines[0].find("difficulty"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("level-0000.json", 0), 0u);
    EXPECT_EQ(lines[12].rfind("level-0011.json", 0), 0u);
    // The averages by runs of fifty levels: the twelve levels make one run, all of them solved.
    const auto run = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& line) { return line.starts_with("0-49 "); });
    ASSERT_NE(run, lines.end());
    // The spaces around the number keep it from matching inside a longer one such as 120.
    EXPECT_NE(run->find(" 12 "), std::string::npos) << *run;
    const auto picture = engine::Image::LoadPng(plot);
    ASSERT_TRUE(picture.has_value());
    EXPECT_GE(picture->Width(), 600);
    // Something besides the white background was drawn.
    EXPECT_TRUE(std::any_of(picture->Pixels().begin(), picture->Pixels().end(),
                            [](engine::Color32 c) { return c.r != 255 || c.g != 255 || c.b != 255; }));
}

TEST_F(DecantLevelsTool, SolvePrintsAShortestSolution) {
    ASSERT_EQ(_result->exitCode, 0) << _result->err;
    const fs::path file = Set() / "level-0007.json";
    const auto stored = StoredLevel::Load(file);
    ASSERT_TRUE(stored && stored->solution);
    const ProgramResult solve = Tool({"solve", file.string()});
    ASSERT_EQ(solve.exitCode, 0) << solve.err;
    const auto lines = Lines(solve.out);
    // The stored solution's length is part of the expected heading, so a solver that finds a
    // longer or shorter one fails here.
    const auto header =
        std::find(lines.begin(), lines.end(),
                  "shortest solution, " + std::to_string(stored->solution->size()) + " moves:");
    ASSERT_NE(header, lines.end()) << solve.out;
    std::vector<solver::Move> printed;
    // Moves are read until the first line without an arrow. For "3 -> 5", stoi stops at the space
    // and gives 3, and skipping the arrow's 4 characters leaves "5".
    for (auto line = header + 1; line != lines.end() && line->find(" -> ") != std::string::npos; ++line)
        printed.push_back({std::stoi(*line), std::stoi(line->substr(line->find(" -> ") + 4))});
    // The solver's shortest solution may differ from the stored one, but it solves the board.
    EXPECT_EQ(printed.size(), stored->solution->size());
    solver::Puzzle puzzle = StoredLevel::ToPuzzle(stored->slots);
    // The printed moves are replayed on the stored board; each must be legal, and together they
    // must solve it.
    for (const solver::Move& move : printed)
        ASSERT_TRUE(solver::ApplyMove(puzzle, move));
    EXPECT_TRUE(solver::IsSolved(puzzle));
    EXPECT_NE(solve.out.find("\ndifficulty: "), std::string::npos);
}

TEST_F(DecantLevelsTool, CheckReportsEachBrokenFile) {
    ASSERT_EQ(_result->exitCode, 0) << _result->err;
    TempDir broken;
    // This valid level is stored as level-0000 below, so the later copies are reported as
    // duplicates of that name.
    const std::string good = ReadText(Set() / "level-0011.json");
    const auto level = StoredLevel::Parse(good);
    // More than one move is needed, so that keeping just the first gives a solution that stops too
    // early.
    ASSERT_TRUE(level && level->solution && level->solution->size() > 1);

    // The same puzzle with its colours renamed and its bottles in reverse order.
    std::vector<int> twin;
    // The test comes before the decrement, so the unsigned index runs down to bottle 0 and stops
    // without wrapping.
    for (std::size_t b = level->slots.size() / 4; b-- > 0;)
        for (std::size_t s = 0; s < 4; ++s) {
            const int colour = level->slots[b * 4 + s];
            // Taking the colour from 13 maps 1 to 12 onto 12 to 1, so 3 becomes 10 and no two
            // colours merge. Empty slots stay 0, and the order inside a bottle is kept.
            twin.push_back(colour == 0 ? 0 : 13 - colour);
        }
    const std::vector<solver::Move> oneMove(level->solution->begin(), level->solution->begin() + 1);

    struct Case {
        std::string name;
        std::string text;
        std::vector<std::string> problems; // the start of each line after "FILE: "
    };
    // Each row lists its problems in the order the tool prints them. In level-0002 the three
    // bottles are full and mixed, so no pour is possible. In level-0007 the "x" at index 3 is
    // reported, and the rest is still examined: 8 slots make 2 bottles, and colour 1 is left with
    // 3 quarters.
    const std::vector<Case> cases = {
        {"level-0000.json", good, {}},
        {"level-0001.json",
         R"({"slots": [1, 1, 2, 2, 2, 2, 1, 0, 0, 0, 0, 0]})",
         {"colour 1 fills 3 quarters, not one bottle (4)"}},
        {"level-0002.json", R"({"slots": [1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3]})", {"cannot be solved"}},
        {"level-0003.json",
         StoredLevel::Write(level->slots, oneMove, {}, 0),
         {"the stored solution does not end solved", "the same puzzle as level-0000.json"}},
        {"level-0004.json",
         StoredLevel::Write(twin, {}, {}, 0),
         {"the stored solution does not end solved", "the same puzzle as level-0000.json"}},
        {"level-0005.json", "{\"slots\": [1, 1", {"not a level file: not valid JSON"}},
        {"level-0006.json",
         R"({"slots": [13, 13, 13, 13, 0, 0, 0, 0, 0, 0, 0]})",
         {"11 slots do not make whole bottles of 4", "colour 13 is outside the palette (1 to 12)"}},
        {"level-0007.json",
         R"({"slots": [1, 1, 1, "x", 0, 0, 0, 0]})",
         {"slot 3 is not a whole number", "2 bottles (3 to 14 allowed)", "colour 1 fills 3 quarters"}},
        {"level-0008.json",
         R"({"slots": [1, 1, 2, 2, 2, 2, 1, 1, 0, 0, 0, 0], "moves": 3, "solution": [[1, 2]]})",
         {"the stored solution does not end solved", "\"moves\" says 3, the stored solution has 1"}},
    };
    for (const Case& c : cases)
        WriteText(broken / c.name, c.text);
    // This file must be passed over: the summary below counts 9 files, not 10.
    WriteText(broken / "notes.txt", "not a level");

    const ProgramResult check = Tool({"check", broken.Path().string()});
    // Problems found in the files give 1, while bad arguments give 2.
    EXPECT_EQ(check.exitCode, 1);
    std::vector<std::string> lines = Lines(check.out);
    ASSERT_FALSE(lines.empty());
    // The total is derived from the table, 14 problems as it stands, so a new row needs no change
    // here.
    std::size_t expected = 0;
    for (const Case& c : cases)
        expected += c.problems.size();
    EXPECT_EQ(lines.back(), "9 files, " + std::to_string(expected) + " problems");
    // The summary is taken off, leaving the lines that each name a file.
    lines.pop_back();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string prefix = (broken / c.name).string() + ": ";
        std::vector<std::string> mine;
        // Lines are sorted to their case by the full path in front, and what follows it is kept
        // for comparison.
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0) mine.push_back(line.substr(prefix.size()));
        // The count must match exactly, so an unexpected extra problem fails the case as well as a
        // missing one.
        ASSERT_EQ(mine.size(), c.problems.size()) << check.out;
        for (std::size_t i = 0; i < mine.size(); ++i)
            EXPECT_EQ(mine[i].rfind(c.problems[i], 0), 0u) << mine[i];
    }
}

// A run killed in the middle of a write leaves a temporary file beside the level or the plot; the
// next run removes it before writing there, and leaves alone whatever only looks like one. A plot
// that would replace something other than a file is refused.
TEST_F(DecantLevelsTool, WritesRemoveWhatAKilledRunLeftAndNothingElse) {
    ASSERT_EQ(_result->exitCode, 0) << _result->err;
    TempDir temp;
    const fs::path out = temp.Path() / "levels";
    fs::create_directory(out);
    struct Leftover {
        fs::path path;
        bool removed;
    };
    // Only names that fit a file about to be written, with a six character ending, are to go. The
    // run writes levels 0 and 1 and plot.png, so the short ending a1b2, level 99 and other.png
    // must survive.
    const std::vector<Leftover> leftovers = {
        {out / ".level-0000.json.tmp-a1b2c3", true},  {out / ".level-0001.json.tmp-Zz09Aa", true},
        {out / ".level-0000.json.tmp-a1b2", false},   {out / ".level-0099.json.tmp-a1b2c3", false},
        {temp.Path() / ".plot.png.tmp-x1y2z3", true}, {temp.Path() / ".other.png.tmp-x1y2z3", false},
    };
    for (const Leftover& leftover : leftovers)
        WriteText(leftover.path, "cut short");

    const ProgramResult generate = Tool({"generate", "--seed", "5", "--count", "2", "--out", out.string()});
    ASSERT_EQ(generate.exitCode, 0) << generate.err;
    const ProgramResult stats =
        Tool({"stats", Set().string(), "--plot", (temp.Path() / "plot.png").string()});
    ASSERT_EQ(stats.exitCode, 0) << stats.err;

    // A leftover marked as removed must be gone, and the others must still exist.
    for (const Leftover& leftover : leftovers)
        EXPECT_EQ(fs::exists(leftover.path), !leftover.removed) << leftover.path;
    // Asking for 2 levels gives the same level 1 as asking for 12, so a level does not depend on
    // the count.
    EXPECT_EQ(ReadText(out / "level-0001.json"), ReadText(Set() / "level-0001.json"));

    const fs::path pipe = temp.Path() / "pipe.png";
    // A named pipe occupies the plot's path, to show that the tool looks at what is there before
    // replacing it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const ProgramResult refused = Tool({"stats", Set().string(), "--plot", pipe.string()});
    // A refused output counts as a failed run with exit code 1, not as a bad argument with 2.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("it is a FIFO, not a regular file"), std::string::npos) << refused.err;
    // The pipe must still be a pipe, not a picture that took over its name.
    EXPECT_TRUE(fs::is_fifo(pipe));
}

} // namespace
} // namespace decant::test
