// The save file on disk: a fresh installation, every kind and the key order through a write and a read, old
// tails after the end record, damaged files kept aside, deleting, and failed writes.

#include "data/BinaryDataStorage.h"

#include "data/nrbf/SaveCodec.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "support/TempDir.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <variant>
#include <vector>

namespace decant {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Fixes the stored kind by its type, so that a literal cannot end up as another number kind.
template <typename T> DataValue Of(T value) {
    return DataValue(std::in_place_type<T>, value);
}

// A file that cannot be opened reads as empty here, so tests check for existence separately where
// that matters.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The stream closes when the function returns, so the bytes are on hand
// for the storage opened next.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Lists compare by content here, not by identity.
bool SameEntries(const std::vector<std::pair<std::string, DataValue>>& a,
                 const std::vector<std::pair<std::string, DataValue>>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Order counts: the same entries in another sequence are not equal. Checking the kind here
        // also means that the std::get below cannot throw.
        if (a[i].first != b[i].first || a[i].second.index() != b[i].second.index()) return false;
        const auto* left = std::get_if<std::shared_ptr<SessionList>>(&a[i].second);
        // Comparing the variants directly would compare the list pointers, and a list read back
        // from disk is a new object. Both pointers must be non-null.
        if (left ? **left != *std::get<std::shared_ptr<SessionList>>(b[i].second)
                 : a[i].second != b[i].second)
            return false;
    }
    return true;
}

// A small save with four kinds of value. The damage tests need its bytes rather than a storage, so
// it is built for the codec directly.
nrbf::SaveContent SampleContent() {
    nrbf::SaveContent content;
    content.entries = {{"LevelIndex", Of<std::int32_t>(12)},
                       {"Sound", Of(true)},
                       {"Name", Of<std::string>("Ann")},
                       {"Ratio", Of(0.5)}};
    return content;
}

// Works on a real file in a temporary folder. Tests create their storages through NewStorage, so
// one test can play several runs of the game over the same save file.
class BinaryDataStorageTest : public ::testing::Test {
protected:
    BinaryDataStorageTest() {
        engine::Log::SetStderrEnabled(false);
        engine::Application::ResetForTesting();
        engine::Application::Current().SetDataDirectory(engine::DataDirectory(folder.Path()));
    }
    ~BinaryDataStorageTest() override {
        engine::Application::ResetForTesting();
        engine::Log::SetStderrEnabled(true);
    }

    // Each call gives a storage with nothing loaded yet, on the same path as the others. What it
    // returns therefore comes from disk and not from an earlier storage's memory.
    std::unique_ptr<BinaryDataStorage> NewStorage() const {
        auto storage = std::make_unique<BinaryDataStorage>();
        storage->SetName("SaveFile");
        storage->fileName = "game.save";
        return storage;
    }
    fs::path SavePath() const { return folder.Path() / "game.save"; }
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            if (entry.path().filename().string().starts_with("game.save.corrupt-"))
                aside.push_back(entry.path());
        }
        // Directory iteration has no fixed order, so the names are sorted to make results
        // comparable.
        std::sort(aside.begin(), aside.end());
        return aside;
    }
    // Lists the whole folder, so leftovers such as temporary files show up in a comparison.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir folder;
    engine::CapturingLogSink sink;
};

TEST_F(BinaryDataStorageTest, FreshInstallationCreatesAnEmptyFileAndStoresTheDefault) {
    auto storage = NewStorage();
    EXPECT_EQ(storage->DataPath(), SavePath());
    EXPECT_FALSE(storage->IsDataExisted());

    // This first read loads the storage, which creates the file, and then stores the default 1 in
    // memory.
    EXPECT_EQ(storage->GetData<std::int32_t>("LevelIndex", 1), 1);

    EXPECT_TRUE(sink.Contains(engine::LogLevel::Info, "Loaded Default Data!"));
    ASSERT_TRUE(fs::exists(SavePath()));
    // Still zero bytes: the default just stored has not been saved.
    EXPECT_EQ(fs::file_size(SavePath()), 0u);
    EXPECT_TRUE(storage->IsDataExisted());
    EXPECT_EQ(*storage->CurrentData()->Dict().Find("LevelIndex"), Of<std::int32_t>(1));
    EXPECT_TRUE(AsideFiles().empty());
    // From now on the file counts as existing, for a new storage too (a later run).
    EXPECT_TRUE(NewStorage()->IsDataExisted());
}

TEST_F(BinaryDataStorageTest, EveryKindAndTheKeyOrderSurviveAWriteAndARead) {
    auto storage = NewStorage();
    // The list holds one full session and one empty slot, so a missing element has to survive the
    // trip as well.
    const auto sessions = std::make_shared<SessionList>(SessionList{
        SessionData{DateTime{638409231300000000, DateTimeKind::Local}, TimeSpan{1800000000}}, std::nullopt});
    storage->SetData("Removed", Of(true));
    storage->SetData("Flag", Of(true));
    storage->SetData("Count", Of<std::int32_t>(-3));
    // The lowest int64 and, below, the highest uint64 would show a sign or width mistake in the
    // file format.
    storage->SetData("Total", Of<std::int64_t>(INT64_MIN));
    storage->SetData("UserPlayedSeconds", Of<std::uint64_t>(UINT64_MAX));
    storage->SetData("Ratio", Of(0.1f));
    storage->SetData("Amount", Of(-2.5e300));
    storage->SetData("Name", Of<std::string>("Zoë \"quoted\""));
    storage->SetData("Nothing", Null{});
    storage->SetData("Tint", Of(SerializedColor{}));
    storage->SetData("Sessions", sessions);
    // Frees the first place in the dictionary. The next new key takes it over, so the order of
    // entries differs from the order in which they were set.
    storage->DeleteData("Removed");
    storage->SetData("Reused", Of<std::int32_t>(1)); // takes the removed entry's place, first
    storage->SaveData(false);

    EXPECT_TRUE(sink.Contains(engine::LogLevel::Info, "Saved Data:" + SavePath().string()));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"game.save"}); // no temporary file left

    // A second storage has to read the file, so the comparison below is not made with the first
    // one's memory.
    auto reread = NewStorage();
    ASSERT_NE(reread->CurrentData(), nullptr);
    EXPECT_TRUE(sink.Contains(engine::LogLevel::Info, "Loaded Data:" + SavePath().string()));
    const auto entries = reread->CurrentData()->Dict().Entries();
    EXPECT_TRUE(SameEntries(entries, storage->CurrentData()->Dict().Entries()));
    ASSERT_FALSE(entries.empty());
    // Shows that the file keeps the dictionary's own order: "Reused" was set last but sits in the
    // freed first place.
    EXPECT_EQ(entries.front().first, "Reused");
}

TEST_F(BinaryDataStorageTest, BytesAfterTheEndRecordAreIgnored) {
    nrbf::SaveContent longer = SampleContent();
    // The extra 500 characters make sure that the old save is longer and leaves a tail.
    longer.entries.emplace_back("Padding", Of<std::string>(std::string(500, 'x')));
    const Bytes old = nrbf::WriteSave(longer);
    Bytes shorter = nrbf::WriteSave(SampleContent());
    ASSERT_LT(shorter.size(), old.size());
    // What an in-place write of the shorter save over the longer one leaves on disk.
    shorter.insert(shorter.end(), old.begin() + static_cast<long>(shorter.size()), old.end());
    // The file now has the length of the old save: the complete shorter one, end record included,
    // followed by the old one's remaining bytes.
    WriteBytes(SavePath(), shorter);

    auto storage = NewStorage();
    ASSERT_NE(storage->CurrentData(), nullptr);
    EXPECT_TRUE(SameEntries(storage->CurrentData()->Dict().Entries(), SampleContent().entries));
    EXPECT_TRUE(AsideFiles().empty());
}

// Each case damages the save in another way and then runs the same sequence: load, fall back to
// defaults, keep the damaged bytes under another name, save anew.
TEST_F(BinaryDataStorageTest, UnreadableSaveIsKeptAsideAndTheGameGoesOnWithDefaults) {
    const Bytes good = nrbf::WriteSave(SampleContent());
    // Stays well-formed up to the name of its root record, so it tests the check on what was read
    // and not just the parsing.
    Bytes otherRoot = good;
    const std::string name = "DataDict";
    const auto at = std::search(otherRoot.begin(), otherRoot.end(), name.begin(), name.end());
    ASSERT_NE(at, otherRoot.end());
    *(at + static_cast<long>(name.size()) - 1) = 'x'; // the root record becomes "DataDicx"
    Bytes wrongHeader = good;
    // Flipping all bits guarantees that the byte differs from the right one, whatever its value.
    wrongHeader[0] ^= 0xFF;
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    Bytes noise(300);
    for (auto& byte : noise)
        byte = static_cast<std::uint8_t>(random());

    struct Case {
        const char* name;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"random bytes", noise},
        {"one byte", Bytes(good.begin(), good.begin() + 1)},
        {"cut in half", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"end record missing", Bytes(good.begin(), good.end() - 1)},
        {"wrong header", wrongHeader},
        {"root is another record", otherRoot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file kept by the previous case, because the count below expects exactly one.
        for (const auto& path : AsideFiles())
            fs::remove(path);
        sink.Clear();
        WriteBytes(SavePath(), c.bytes);

        auto storage = NewStorage();
        // The sample holds 12 for this key. Getting 7 shows that nothing was salvaged from the
        // damaged file.
        EXPECT_EQ(storage->GetData<std::int32_t>("LevelIndex", 7), 7);

        EXPECT_TRUE(sink.Contains(engine::LogLevel::Info, "Loaded Default Data!"));
        // The one entry is the default stored by the read above.
        EXPECT_EQ(storage->CurrentData()->Dict().Count(), 1u);
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        // The kept copy must match byte for byte, so nothing of the player's data is lost by
        // setting it aside.
        EXPECT_EQ(ReadBytes(aside[0]), c.bytes);
        EXPECT_TRUE(
            sink.Contains(engine::LogLevel::Warning, "Kept the unreadable save as " + aside[0].string()));
        // The damaged file was moved, not copied, so the save path is free again.
        EXPECT_FALSE(fs::exists(SavePath()));

        // The next save writes a good file and leaves the kept one alone.
        storage->SaveData(false);
        // Asks with default 0, so a 7 can come just from the newly written file.
        EXPECT_EQ(NewStorage()->GetData<std::int32_t>("LevelIndex", 0), 7);
        EXPECT_EQ(ReadBytes(aside[0]), c.bytes);
    }
}

// The three loads follow each other at once, so a name that repeated within a short time would
// overwrite an earlier copy and lower the count.
TEST_F(BinaryDataStorageTest, EachDamagedSaveKeptAsideGetsANameOfItsOwn) {
    const std::vector<Bytes> damaged = {Bytes{1, 2, 3}, Bytes{4, 5, 6}, Bytes{7}};
    for (const Bytes& bytes : damaged) {
        WriteBytes(SavePath(), bytes);
        NewStorage()->LoadData();
    }
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), damaged.size());
    std::vector<Bytes> kept;
    for (const auto& path : aside)
        kept.push_back(ReadBytes(path));
    // Sorted by content, because the order of the file names need not be the order in which they
    // were kept.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<Bytes>{Bytes{1, 2, 3}, Bytes{4, 5, 6}, Bytes{7}}));
}

// A first run leaves an empty file behind, so this is a normal state and not damage.
TEST_F(BinaryDataStorageTest, AnEmptyFileGivesDefaultsAndIsNotKept) {
    WriteBytes(SavePath(), {});
    auto storage = NewStorage();
    storage->LoadData();
    EXPECT_TRUE(sink.Contains(engine::LogLevel::Info, "Loaded Default Data!"));
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(BinaryDataStorageTest, LoadingRemovesTemporaryFilesOfAnInterruptedWrite) {
    WriteBytes(SavePath(), nrbf::WriteSave(SampleContent()));
    WriteBytes(folder.Path() / ".game.save.tmp-a1b2c3", {1, 2});
    // Belongs to a save with another file name, so the cleanup must leave it alone.
    WriteBytes(folder.Path() / ".other.save.tmp-a1b2c3", {1, 2});
    NewStorage()->LoadData();
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{".other.save.tmp-a1b2c3", "game.save"}));
}

TEST_F(BinaryDataStorageTest, DeletingAllDataRemovesTheFile) {
    auto storage = NewStorage();
    storage->SetData("LevelIndex", Of<std::int32_t>(3));
    storage->SaveData(false);
    ASSERT_TRUE(fs::exists(SavePath()));

    storage->DeleteAllData();

    EXPECT_TRUE(sink.Contains(engine::LogLevel::Error, "Deleted All Data From " + SavePath().string()));
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_EQ(storage->CurrentData()->Dict().Count(), 0u);
    // The file is gone, but the empty dictionary in memory counts as existing data.
    EXPECT_TRUE(storage->IsDataExisted());
}

// Provokes a real write failure through the process's file size limit, then checks that the old
// save, the folder and the changed mark are as they were, and that a plain second save succeeds.
TEST_F(BinaryDataStorageTest, AFailedWriteKeepsTheOldSaveAndIsRetried) {
    auto storage = NewStorage();
    storage->SetData("LevelIndex", Of<std::int32_t>(1));
    storage->SaveData(false);
    const Bytes before = ReadBytes(SavePath());
    storage->SetData("LevelIndex", Of<std::int32_t>(2));

    // The disk fills up just past the first byte where the two saves differ: a write in place
    // would then leave a file that is neither save.
    nrbf::SaveContent next;
    // Encodes the pending data the way the save will, so the test knows in advance where the new
    // bytes part from the old.
    next.entries = storage->CurrentData()->Dict().Entries();
    const Bytes after = nrbf::WriteSave(next);
    const auto differ = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
    ASSERT_NE(differ.first, before.end()) << "the two saves are the same";
    // If the saves first differ at offset 100, the limit becomes 101 bytes: an in-place write
    // would replace byte 100 and then stop.
    const auto firstDifference = static_cast<rlim_t>(differ.first - before.begin());
    ASSERT_LT(firstDifference + 1, after.size()) << "the write would not be cut short";
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Lowers just the soft limit. The hard limit is kept, because an ordinary process could not
    // raise it again afterwards.
    const rlimit full{firstDifference + 1, limit.rlim_max};
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write returns an error instead, so this must come before the limit is lowered.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &full);
    storage->SaveData(false);
    // Restored right after the save, before any check, because the limit applies to each file the
    // process writes, test reports included.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(sink.Contains(engine::LogLevel::Error, "Could not save data to " + SavePath().string() +
                                                           "; it stays in memory for the next save"));
    EXPECT_EQ(ReadBytes(SavePath()), before);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"game.save"});
    EXPECT_TRUE(storage->DataChanged());

    // No value was set in between, so the mark left by the failed save is what makes this one
    // write.
    storage->SaveData(false);
    EXPECT_EQ(ReadBytes(SavePath()), after);
    // Default 0 and the old value 1 are both ruled out, so the new save is readable and complete.
    EXPECT_EQ(NewStorage()->GetData<std::int32_t>("LevelIndex", 0), 2);
}

} // namespace
} // namespace decant
