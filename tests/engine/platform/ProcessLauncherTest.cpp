/*
 * Launches real child programs and judges them by the files they leave behind, then checks that a
 * failed start returns false and leaves nothing counted as running. WaitForAll has to come between
 * Launch and the file checks, because the child may still be running when Launch returns.
 */
#include "engine/platform/ProcessLauncher.h"

#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(ProcessLauncher, ArgumentsReachTheProgramUnchangedWithoutAShell) {
    decant::test::TempDir dir;
    // Through a shell this would run a second command and split the name.
    const std::string name = "a; touch injected $(touch substituted) 'q' *";
    engine::ProcessLauncher launcher;

    ASSERT_TRUE(launcher.Launch({"touch", (dir / name).string()}));
    launcher.WaitForAll();

    EXPECT_TRUE(fs::exists(dir / name));
    // A single entry shows that the name was not split at its spaces into several files.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    // These paths are relative, because a shell would have created the files in the working
    // directory.
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_FALSE(fs::exists("substituted"));
    EXPECT_EQ(launcher.RunningCount(), 0u);
}

TEST(ProcessLauncher, AProgramThatCannotStartIsAnError) {
    engine::CapturingLogSink log;
    engine::ProcessLauncher launcher;
    EXPECT_FALSE(launcher.Launch({"decant-no-such-program-xyz", "https://example.com"}));
    EXPECT_FALSE(launcher.Launch({}));
    EXPECT_TRUE(log.ContainsText("Cannot start \"decant-no-such-program-xyz\""));
    EXPECT_EQ(launcher.RunningCount(), 0u);
}

} // namespace
