#include "engine/platform/FileIO.h"

#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using decant::test::TempDir;
namespace fs = std::filesystem;

void WriteRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool HasErrorContaining(const engine::CapturingLogSink& log, std::string_view text) {
    for (const auto& line : log.Lines()) {
        if (line.level == engine::LogLevel::Error && line.message.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Lowers the largest file this process may write, so a write fails for real (also as root).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN); // get EFBIG instead of being killed
        getrlimit(RLIMIT_FSIZE, &_old);
        rlimit lowered = _old;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _old{};
    void (*_oldHandler)(int) = nullptr;
};

TEST(FileIO, WritesAndReadsBytesExactly) {
    TempDir dir;
    const std::string bytes("line\n\0binary\xff\r\n", 16);
    ASSERT_TRUE(engine::WriteFileAtomically(dir / "file.bin", bytes));
    EXPECT_EQ(engine::ReadFile(dir / "file.bin"), bytes);
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"file.bin"});
}

TEST(FileIO, ReplacesTheWholeOldFile) {
    TempDir dir;
    WriteRaw(dir / "save", "a much longer old content");
    ASSERT_TRUE(engine::WriteFileAtomically(dir / "save", "new"));
    EXPECT_EQ(engine::ReadFile(dir / "save"), "new");
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"save"});
}

TEST(FileIO, RenameOntoAFolderFailsAndLeavesItAsItWas) {
    TempDir dir;
    fs::create_directory(dir / "target");
    WriteRaw(dir / "target" / "inside", "kept");
    engine::CapturingLogSink log;

    EXPECT_FALSE(engine::WriteFileAtomically(dir / "target", "new bytes"));

    EXPECT_TRUE(HasErrorContaining(log, "rename"));
    EXPECT_TRUE(fs::is_directory(dir / "target"));
    EXPECT_EQ(engine::ReadFile(dir / "target" / "inside"), "kept");
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"target"}) << "temporary file left behind";
}

TEST(FileIO, FailedWriteKeepsTheOldFileAndRemovesTheTemporary) {
    TempDir dir;
    WriteRaw(dir / "save", "old content");
    engine::CapturingLogSink log;
    bool written = true;
    {
        FileSizeLimit limit(8);
        written = engine::WriteFileAtomically(dir / "save", std::string(4096, 'x'));
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(HasErrorContaining(log, "write failed"));
    EXPECT_EQ(engine::ReadFile(dir / "save"), "old content");
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"save"});
}

TEST(FileIO, MissingFolderIsAnError) {
    TempDir dir;
    engine::CapturingLogSink log;
    EXPECT_FALSE(engine::WriteFileAtomically(dir / "no-such-folder" / "file", "x"));
    EXPECT_TRUE(HasErrorContaining(log, "temporary file"));
}

TEST(FileIO, ReadingAMissingFileIsQuietButOtherFailuresAreLogged) {
    TempDir dir;
    engine::CapturingLogSink log;
    EXPECT_EQ(engine::ReadFile(dir / "absent"), std::nullopt);
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(engine::ReadFile(dir.Path()), std::nullopt);
    EXPECT_TRUE(HasErrorContaining(log, "Cannot read"));
}

} // namespace
