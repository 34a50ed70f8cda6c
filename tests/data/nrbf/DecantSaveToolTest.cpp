// The decant-save program as players, support people and scripts use it: its output, its exit
// codes, and a write that never leaves half a file.

#include "Fixtures.h"
#include "StreamBuilder.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace decant::test {
namespace {

// Runs the real program as a separate process, with its path as the first argument, so exit code
// and both output streams are what a shell would see.
ProgramResult Tool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{DECANT_SAVE_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

// A well-formed stream whose root is a text that merely spells the class name, which must not pass
// for a save.
std::vector<std::uint8_t> RootIsAText() {
    return StreamBuilder().Header().String(1, "DataDict").End().bytes;
}

std::vector<std::uint8_t> ValueOfDoubles() {
    StreamBuilder s;
    // The value is a reference to object 20, which is written only afterwards. The stream is
    // therefore a proper save, and the array it points to is what the JSON form cannot express.
    s.BeginSave(1).Pair(0).String(10, "k").Ref(20);
    s.Record(nrbf::RecordType::ArraySinglePrimitive).I32(20).I32(1).U8(6).I64(0).End();
    return s.bytes;
}

TEST(DecantSaveTool, DumpPrintsTheCanonicalJson) {
    const auto dir = NrbfFixtureDir();
    if (!dir) GTEST_SKIP() << "the shared fixtures are not here";
    for (const std::string name : {"realistic_save", "double_extremes", "strings", "null_dict"}) {
        SCOPED_TRACE(name);
        const ProgramResult dump = Tool({"dump", (*dir / (name + ".bin")).string()});
        EXPECT_EQ(dump.exitCode, 0) << dump.err;
        // The output must match the fixture to the byte, and nothing may go to stderr on success.
        EXPECT_EQ(dump.out, ReadText(*dir / (name + ".json")));
        EXPECT_EQ(dump.err, "");
    }
}

TEST(DecantSaveTool, ExitCodesSayWhatKindOfFileItIs) {
    TempDir temp;
    WriteBytes(temp / "empty.bin", {});
    WriteBytes(temp / "text-root.bin", RootIsAText());
    WriteBytes(temp / "doubles.bin", ValueOfDoubles());
    StreamBuilder save;
    save.BeginSave(1).Pair(0).String(10, "LevelIndex").Int32Value(3).End();
    WriteBytes(temp / "good.bin", save.bytes);
    std::filesystem::create_directory(temp / "folder.bin");
    struct Case {
        std::string file;
        int code;
        std::string check; // the start of the one line `check` prints
    };
    // No file is made for missing.bin. Codes 2, 3 and 4 mark how far reading got: not readable,
    // readable but with another root, and a save with a value that has no JSON form.
    const std::vector<Case> cases = {
        {"good.bin", 0, "a readable save with 1 entry"},
        {"empty.bin", 2, "not a readable save: the stream is empty"},
        {"missing.bin", 2, "not a readable save: cannot open it"},
        {"folder.bin", 2, "not a readable save: cannot open it"}, // refused, not read
        {"text-root.bin", 3, "a readable stream whose root is not a DataDict"},
        {"doubles.bin", 4, "a save with a value of a kind the JSON form does not cover"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (temp / c.file).string();
        const ProgramResult check = Tool({"check", path});
        EXPECT_EQ(check.exitCode, c.code);
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // for the right prefix and npos otherwise.
        EXPECT_EQ(check.out.rfind(path + ": " + c.check, 0), 0u) << check.out;
        EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 1);

        // Both commands must agree on the code. A failing dump prints nothing to stdout, so a
        // script that redirects it does not collect part of a JSON text, and the error names the
        // file.
        const ProgramResult dump = Tool({"dump", path});
        EXPECT_EQ(dump.exitCode, c.code);
        if (c.code != 0) {
            EXPECT_EQ(dump.out, "");
            EXPECT_NE(dump.err.find(path), std::string::npos) << dump.err;
        }
    }
}

TEST(DecantSaveTool, WriteMakesTheSaveAndReplacesTheOldOneWhole) {
    const auto dir = NrbfFixtureDir();
    if (!dir) GTEST_SKIP() << "the shared fixtures are not here";
    TempDir temp;
    const std::string out = (temp / "save.bin").string();
    // Had the new save been written over the old bytes without cutting the file, some of these
    // would remain at its end and the comparison would fail.
    WriteBytes(out, std::vector<std::uint8_t>(100000, 0xAB)); // an old, longer file
    const ProgramResult write = Tool({"write", (*dir / "realistic_save.json").string(), out});
    EXPECT_EQ(write.exitCode, 0) << write.err;
    EXPECT_EQ(ReadBytes(out), ReadBytes(*dir / "realistic_save.bin"));
    // Counts the folder's entries; the empty braces become the end iterator. It must come before
    // bad.json is created, which would make two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1)
        << "a temporary file is left";

    // JSON cut off inside its first key. The input is refused with code 2, and the good save from
    // the step before must still be there unchanged.
    WriteBytes(temp / "bad.json", {'{', '"'});
    const ProgramResult bad = Tool({"write", (temp / "bad.json").string(), out});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("bad.json"), std::string::npos) << bad.err;
    EXPECT_EQ(ReadBytes(out), ReadBytes(*dir / "realistic_save.bin")) << "a failed write changed the file";

    // The input is fine but the target folder does not exist. For write, code 3 means the output
    // failed, unlike the 3 of check and dump.
    const ProgramResult unwritable = Tool(
        {"write", (*dir / "realistic_save.json").string(), (temp / "no-such-folder" / "save.bin").string()});
    EXPECT_EQ(unwritable.exitCode, 3);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
}

TEST(DecantSaveTool, UsageErrorsExitWithOne) {
    // Covers no command at all, too few or too many arguments and an unknown command. The usage
    // text goes to stderr, leaving stdout empty.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"dump"}, {"dump", "a", "b"}, {"check"}, {"write", "in.json"}, {"frobnicate", "x"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProgramResult run = Tool(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("Usage: decant-save"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
    // Asking for help is a success, so here the text goes to stdout with code 0.
    const ProgramResult help = Tool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("decant-save dump FILE"), std::string::npos);
}

} // namespace
} // namespace decant::test
