#include "engine/platform/FileIO.h"

#include "engine/core/Log.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using decant::test::FileSizeLimit;
using decant::test::TempDir;
namespace fs = std::filesystem;

void WriteRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadRaw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void MakeFifo(const fs::path& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

// Every entry below a folder by its relative name: what it is, and what a file holds or where a
// link leads. Read without the code under test, so two snapshots show whatever a call changed.
using Tree = std::map<std::string, std::string>;

Tree Snapshot(const fs::path& root) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status))
            tree[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (fs::is_directory(status))
            tree[name] = "folder";
        else if (fs::is_fifo(status))
            tree[name] = "FIFO";
        else if (fs::is_regular_file(status))
            tree[name] = "file: " + ReadRaw(entry.path());
        else
            tree[name] = "other";
    }
    return tree;
}

std::vector<std::string> ErrorLines(const engine::CapturingLogSink& log) {
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
        if (line.level == engine::LogLevel::Error) lines.push_back(line.message);
    }
    return lines;
}

bool HasErrorContaining(const engine::CapturingLogSink& log, const std::string& a, const std::string& b) {
    for (const std::string& line : ErrorLines(log)) {
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    }
    return false;
}

TEST(FileIO, WritesAndReadsBytesExactly) {
    TempDir dir;
    const std::string bytes("line\n\0binary\xff\r\n", 16);
    ASSERT_TRUE(engine::WriteFileAtomically(dir / "file.bin", bytes));
    EXPECT_EQ(engine::ReadFile(dir / "file.bin"), bytes);
    EXPECT_EQ(Snapshot(dir.Path()), (Tree{{"file.bin", "file: " + bytes}}));
}

// A new file gets what the umask allows, as any program's new file would; a replaced file keeps its
// mode, so a file someone made private or shared stays so.
TEST(FileIO, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
    TempDir dir;
    const mode_t previous = ::umask(027);
    const bool wroteNew = engine::WriteFileAtomically(dir / "new.txt", "one");
    ::umask(previous);
    ASSERT_TRUE(wroteNew);
    EXPECT_EQ(std::filesystem::status(dir / "new.txt").permissions(),
              static_cast<std::filesystem::perms>(0640));

    for (const mode_t mode : {0600u, 0644u, 0664u}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(engine::WriteFileAtomically(dir / "kept.txt", "before"));
        ASSERT_EQ(::chmod((dir / "kept.txt").c_str(), mode), 0);
        ASSERT_TRUE(engine::WriteFileAtomically(dir / "kept.txt", "after"));
        EXPECT_EQ(std::filesystem::status(dir / "kept.txt").permissions(),
                  static_cast<std::filesystem::perms>(mode));
    }
}

// Each row plants something in a fresh folder and writes to the path it gives. A refused write
// answers false, logs an error naming the path and why, and changes nothing in the folder; an
// accepted one changes exactly the file that receives the bytes, and leaves no temporary file.
TEST(FileIO, WritesOnlyToARegularFileOrANewName) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& dir)> plant;
        const char* receiver; // the file that holds the bytes afterwards; nullptr when refused
        const char* logged;   // part of the error line; nullptr when written
        rlim_t sizeLimit = RLIM_INFINITY;
    };
    const std::vector<Case> cases = {
        {"a regular file",
         [](const fs::path& dir) {
             WriteRaw(dir / "save", "a much longer old content");
             return dir / "save";
         },
         "save", nullptr},
        {"a new name", [](const fs::path& dir) { return dir / "fresh"; }, "fresh", nullptr},
        {"a FIFO",
         [](const fs::path& dir) {
             MakeFifo(dir / "pipe");
             return dir / "pipe";
         },
         nullptr, "it is a FIFO, not a regular file"},
        {"a folder",
         [](const fs::path& dir) {
             fs::create_directory(dir / "target");
             WriteRaw(dir / "target" / "inside", "kept");
             return dir / "target";
         },
         nullptr, "it is a folder, not a regular file"},
        {"a symbolic link to a file",
         [](const fs::path& dir) {
             WriteRaw(dir / "real", "old");
             fs::create_symlink("real", dir / "link");
             return dir / "link";
         },
         "real", nullptr},
        {"a chain of links into another folder",
         [](const fs::path& dir) {
             fs::create_directory(dir / "sub");
             WriteRaw(dir / "sub" / "real", "old");
             fs::create_symlink("sub/real", dir / "second");
             fs::create_symlink(dir / "second", dir / "first");
             return dir / "first";
         },
         "sub/real", nullptr},
        {"a link to a name not yet there",
         [](const fs::path& dir) {
             fs::create_symlink("later", dir / "link");
             return dir / "link";
         },
         "later", nullptr},
        {"a link to a FIFO",
         [](const fs::path& dir) {
             MakeFifo(dir / "pipe");
             fs::create_symlink("pipe", dir / "link");
             return dir / "link";
         },
         nullptr, "pipe\", which is a FIFO"},
        {"a link that leads round in a circle",
         [](const fs::path& dir) {
             fs::create_symlink("b", dir / "a");
             fs::create_symlink("a", dir / "b");
             return dir / "a";
         },
         nullptr, "too many symbolic links"},
        {"a missing folder", [](const fs::path& dir) { return dir / "no-such-folder" / "file"; }, nullptr,
         "no-such-folder\" does not exist"},
        {"a file where the folder should be",
         [](const fs::path& dir) {
             WriteRaw(dir / "plain", "kept");
             return dir / "plain" / "file";
         },
         nullptr, "plain\" is not a folder"},
        {"a full disk",
         [](const fs::path& dir) {
             WriteRaw(dir / "save", "old content");
             return dir / "save";
         },
         nullptr, "write failed", 8},
    };
    const std::string bytes = "new bytes, more than eight";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path path = c.plant(dir.Path());
        Tree expected = Snapshot(dir.Path());
        if (c.receiver != nullptr) expected[c.receiver] = "file: " + bytes;
        engine::CapturingLogSink log;

        std::optional<FileSizeLimit> limit;
        if (c.sizeLimit != RLIM_INFINITY) limit.emplace(c.sizeLimit);
        const bool written = engine::WriteFileAtomically(path, bytes);
        limit.reset();

        EXPECT_EQ(written, c.receiver != nullptr);
        if (c.logged != nullptr)
            EXPECT_TRUE(HasErrorContaining(log, "\"" + path.string() + "\"", c.logged))
                << ::testing::PrintToString(ErrorLines(log));
        else
            EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
        EXPECT_EQ(Snapshot(dir.Path()), expected);
    }
}

// ReadFile takes regular files, through links, up to the limit; everything else is refused without
// being read (a FIFO without waiting for a writer), with an error naming the path.
TEST(FileIO, ReadsOnlyRegularFilesUpToTheLimit) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& dir)> plant;
        std::optional<std::uintmax_t> size; // of what is read; nothing when refused
        std::string head;                   // what the content starts with
        const char* logged;                 // part of the error line; nullptr when quiet
    };
    const std::vector<Case> cases = {
        {"a regular file",
         [](const fs::path& dir) {
             WriteRaw(dir / "file", "content");
             return dir / "file";
         },
         7, "content", nullptr},
        {"a symbolic link to a regular file",
         [](const fs::path& dir) {
             WriteRaw(dir / "real", "through the link");
             fs::create_symlink("real", dir / "link");
             return dir / "link";
         },
         16, "through the link", nullptr},
        {"a missing file", [](const fs::path& dir) { return dir / "absent"; }, std::nullopt, "", nullptr},
        {"a folder", [](const fs::path& dir) { return dir; }, std::nullopt, "",
         "it is a folder, not a regular file"},
        {"a FIFO",
         [](const fs::path& dir) {
             MakeFifo(dir / "pipe");
             return dir / "pipe";
         },
         std::nullopt, "", "it is a FIFO, not a regular file"},
        {"a device", [](const fs::path&) { return fs::path("/dev/zero"); }, std::nullopt, "",
         "it is a character device, not a regular file"},
        // Sparse files: nothing big is written to the disk.
        {"a file of exactly the limit",
         [](const fs::path& dir) {
             WriteRaw(dir / "big", "head");
             fs::resize_file(dir / "big", engine::kMaxReadBytes);
             return dir / "big";
         },
         engine::kMaxReadBytes, "head", nullptr},
        {"a file one byte over the limit",
         [](const fs::path& dir) {
             WriteRaw(dir / "big", "head");
             fs::resize_file(dir / "big", engine::kMaxReadBytes + 1);
             return dir / "big";
         },
         std::nullopt, "", "67108865 bytes, more than the 67108864 bytes a file may have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path path = c.plant(dir.Path());
        engine::CapturingLogSink log;

        const std::optional<std::string> content = engine::ReadFile(path);

        ASSERT_EQ(content.has_value(), c.size.has_value());
        if (content) {
            EXPECT_EQ(content->size(), *c.size);
            EXPECT_EQ(content->substr(0, c.head.size()), c.head);
        }
        if (c.logged != nullptr)
            EXPECT_TRUE(HasErrorContaining(log, "\"" + path.string() + "\"", c.logged))
                << ::testing::PrintToString(ErrorLines(log));
        else
            EXPECT_TRUE(log.Lines().empty());
    }
}

// The damaged file goes to the first free name; a name that is taken in any way, even one taken
// at the moment it is chosen, is never replaced.
TEST(FileIO, MoveAsideNeverReplacesAnExistingName) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> plant;
        bool takenWhileChosen;             // the first name appears just as it is picked
        std::optional<std::string> chosen; // nothing when the move fails
        const char* error = nullptr;
    };
    const auto damaged = [](const fs::path& dir) { WriteRaw(dir / "damaged", "damaged bytes"); };
    const std::vector<Case> cases = {
        {"no earlier copy", damaged, false, "aside-0"},
        {"the first name is a file",
         [&](const fs::path& dir) {
             damaged(dir);
             WriteRaw(dir / "aside-0", "earlier copy");
         },
         false, "aside-1"},
        {"the first name is a link to nothing",
         [&](const fs::path& dir) {
             damaged(dir);
             fs::create_symlink("nowhere", dir / "aside-0");
         },
         false, "aside-1"},
        {"the first name appears while it is chosen", damaged, true, "aside-1"},
        {"every name taken",
         [&](const fs::path& dir) {
             damaged(dir);
             for (const char* name : {"aside-0", "aside-1", "aside-2"})
                 WriteRaw(dir / name, name);
         },
         false, std::nullopt, "no free name"},
        {"nothing to move", [](const fs::path&) {}, false, std::nullopt, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.plant(dir.Path());
        const auto asideName = [&](int attempt) {
            const fs::path aside = dir / ("aside-" + std::to_string(attempt));
            if (c.takenWhileChosen && attempt == 0) WriteRaw(aside, "appeared");
            return aside;
        };
        Tree expected = Snapshot(dir.Path());
        if (c.takenWhileChosen) expected["aside-0"] = "file: appeared";
        if (c.chosen) {
            expected.erase("damaged");
            expected[*c.chosen] = "file: damaged bytes";
        }

        const engine::Result<fs::path> moved =
            engine::MoveAsideWithoutReplacing(dir / "damaged", asideName, 3);

        ASSERT_EQ(moved.Ok(), c.chosen.has_value());
        if (moved)
            EXPECT_EQ(*moved, dir / *c.chosen);
        else
            EXPECT_NE(moved.Error().message.find(c.error), std::string::npos) << moved.Error().message;
        EXPECT_EQ(Snapshot(dir.Path()), expected);
    }
}

// Only names a write to exactly this file would have used go; anything else that looks alike stays.
TEST(FileIO, RemovesOnlyTheTemporaryFilesOfThatTarget) {
    struct Case {
        const char* name;
        bool removed;
    };
    const std::vector<Case> files = {
        {".save.tmp-a1B2c3", true},   {".save.tmp-a1b2c", false},
        {".save.tmp-a1b2c3d", false}, {".save.tmp-a1b2.3", false},
        {".other.tmp-a1b2c3", false}, {".save.json.tmp-a1b2c3", false},
        {"save.tmp-a1b2c3", false},   {"save", false},
    };
    TempDir dir;
    for (const Case& c : files)
        WriteRaw(dir / c.name, "bytes");
    fs::create_directory(dir / ".save.tmp-folder");
    WriteRaw(dir / "kept", "kept");
    fs::create_symlink("kept", dir / ".save.tmp-linked");
    Tree expected = Snapshot(dir.Path());
    for (const Case& c : files) {
        if (c.removed) expected.erase(c.name);
    }

    engine::RemoveAbandonedTemporaryFiles(dir / "save");

    EXPECT_EQ(Snapshot(dir.Path()), expected);
}

// A write through a link makes its temporary file beside the link's target, so that is where
// the leftovers are looked for.
TEST(FileIO, RemovesTheTemporaryFilesBesideALinksTarget) {
    TempDir dir;
    fs::create_directory(dir / "sub");
    WriteRaw(dir / "sub" / "real", "real");
    WriteRaw(dir / "sub" / ".real.tmp-abc123", "left by a killed write");
    fs::create_symlink("sub/real", dir / "save");

    engine::RemoveAbandonedTemporaryFiles(dir / "save");

    EXPECT_EQ(Snapshot(dir.Path()),
              (Tree{{"save", "link to sub/real"}, {"sub", "folder"}, {"sub/real", "file: real"}}));
}

} // namespace
