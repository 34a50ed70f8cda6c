/*
 * Checks how the data folder is chosen, created on demand and reported when unavailable. Resolve
 * takes the flag and the environment as arguments, so its table needs no change to the process
 * environment. The folder tests work below a temporary directory: constructing a DataDirectory
 * creates nothing, and Ensure or FilePath does the work or logs the failure.
 */
#include "engine/platform/DataDirectory.h"

#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

using decant::test::TempDir;
using engine::DataDirectory;
namespace fs = std::filesystem;

TEST(DataDirectory, ResolvesFlagThenXdgThenHome) {
    struct Case {
        const char* name;
        std::optional<fs::path> flag;
        DataDirectory::Environment environment;
        fs::path expected;
    };
    // The environment holds the XDG value, then home. An empty or relative XDG value is passed
    // over, so "data" leads to the folder below home. A flag is used as given, without "decant"
    // appended, but an empty one counts as absent. With no source at all the result is an empty
    // path.
    const std::vector<Case> cases = {
        {"flag wins", fs::path("/games/data"), {"/xdg", "/home/ann"}, "/games/data"},
        {"relative flag kept", fs::path("saves"), {"/xdg", "/home/ann"}, "saves"},
        {"empty flag ignored", fs::path(""), {"/xdg", "/home/ann"}, "/xdg/decant"},
        {"xdg set", std::nullopt, {"/xdg", "/home/ann"}, "/xdg/decant"},
        {"xdg empty", std::nullopt, {"", "/home/ann"}, "/home/ann/.local/share/decant"},
        {"xdg relative", std::nullopt, {"data", "/home/ann"}, "/home/ann/.local/share/decant"},
        {"only home", std::nullopt, {std::nullopt, "/home/ann"}, "/home/ann/.local/share/decant"},
        {"nothing", std::nullopt, {std::nullopt, std::nullopt}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataDirectory::Resolve(c.flag, c.environment), c.expected);
    }
}

TEST(DataDirectory, ReadsTheFlagFromTheCommandLine) {
    struct Case {
        std::vector<const char*> argv;
        std::optional<fs::path> expected;
    };
    const std::vector<Case> cases = {
        {{"decant"}, std::nullopt},
        {{"decant", "--data-dir", "/tmp/d"}, fs::path("/tmp/d")},
        {{"decant", "--data-dir=/tmp/e", "--assets", "a"}, fs::path("/tmp/e")},
        {{"decant", "--data-dir", "/a", "--data-dir", "/b"}, fs::path("/b")},
        {{"decant", "--data-dir"}, std::nullopt},
        {{"decant", "--data-directory", "/x"}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The first row holds just the program name, so reading argv[1] there would run past the
        // vector.
        SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "no arguments");
        // Unlike the argv of main, these arrays have no null pointer at the end. The parser must
        // stop by the count, above all in the row that ends with a flag lacking its value.
        EXPECT_EQ(DataDirectory::FlagFromCommandLine(static_cast<int>(c.argv.size()), c.argv.data()),
                  c.expected);
    }
}

TEST(DataDirectory, CreatesTheFolderWithParentsOnFirstUse) {
    TempDir dir;
    DataDirectory data(dir / "a" / "b" / "decant");
    EXPECT_FALSE(fs::exists(data.Path()));

    const auto file = data.FilePath("prefs.json");

    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, dir.Path() / "a" / "b" / "decant" / "prefs.json");
    EXPECT_TRUE(fs::is_directory(data.Path()));
}

TEST(DataDirectory, AFolderThatCannotBeCreatedIsAnErrorLoggedOnce) {
    TempDir dir;
    std::ofstream(dir / "plain-file") << "x";
    DataDirectory data(dir / "plain-file" / "decant"); // below a file: fails even as root
    engine::CapturingLogSink log;

    EXPECT_FALSE(data.Ensure());
    EXPECT_EQ(data.FilePath("prefs.json"), std::nullopt);

    // Both calls above failed but only the first logged, so callers that keep asking do not flood
    // the log.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_TRUE(log.ContainsText("Cannot create the data folder"));
}

TEST(DataDirectory, NoPathIsNeverAvailable) {
    engine::CapturingLogSink log;
    DataDirectory none;
    EXPECT_FALSE(none.Ensure());
    EXPECT_TRUE(log.ContainsText("No data folder"));
}

} // namespace
