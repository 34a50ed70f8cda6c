// The storage rules shared by every file format: lazy load, the changed mark, saving, deleting,
// taking over another storage's data, and a write that fails.

#include "MemoryDataStorage.h"
#include "data/DataConversion.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "support/TempDir.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <variant>

namespace decant {
namespace {

// Names the stored type outright, so an int32 4 and an int64 4 stay different kinds and no
// implicit conversion picks another one.
template <typename T> DataValue Of(T value) {
    return DataValue(std::in_place_type<T>, value);
}

// Gives each test a storage with an in-memory file, a temporary folder for its path and a sink
// that records the log. The application object is global, so it is reset on both sides of a test
// to keep the data directory from leaking into the next one.
class AbstractDataStorageTest : public ::testing::Test {
protected:
    AbstractDataStorageTest() {
        engine::Log::SetStderrEnabled(false);
        engine::Application::ResetForTesting();
        // DataPath is built from this directory and fileName, so both are set before a test asks
        // for the path.
        engine::Application::Current().SetDataDirectory(engine::DataDirectory(folder.Path()));
        storage.SetName("Storage");
        storage.fileName = "test.save";
    }
    ~AbstractDataStorageTest() override {
        engine::Application::ResetForTesting();
        engine::Log::SetStderrEnabled(true);
    }

    std::string Path() const { return (folder.Path() / "test.save").string(); }
    int Count(const std::string& message) const {
        int n = 0;
        for (const auto& line : sink.Lines())
            n += line.message == message ? 1 : 0;
        return n;
    }

    test::TempDir folder;
    engine::CapturingLogSink sink;
    test::MemoryDataStorage storage;
};

TEST_F(AbstractDataStorageTest, LoadsOnFirstNeedAndOnlyOnce) {
    EXPECT_EQ(storage.DataPath(), folder.Path() / "test.save");
    EXPECT_FALSE(storage.IsLoaded());
    EXPECT_FALSE(storage.IsDataExisted());
    EXPECT_EQ(storage.reads, 0);

    // Put in place after the checks above, which must not have triggered a read; otherwise this
    // content would go unseen.
    storage.file = test::MemoryDataStorage::Entries{{"level", Of<std::int32_t>(4)}};
    EXPECT_TRUE(storage.IsDataExisted()); // a file counts before it is read
    EXPECT_EQ(storage.GetData<std::int32_t>("level", 0), 4);
    // The entry is an int32, so this read also goes through a conversion.
    EXPECT_EQ(storage.GetData<std::int64_t>("level", 0), 4);
    // The data is already in memory, so an explicit load does not read the file again.
    storage.LoadData();
    EXPECT_EQ(storage.reads, 1);
    EXPECT_TRUE(sink.Contains(engine::LogLevel::Info, "Call Load Data"));
    EXPECT_FALSE(sink.ContainsText("null!"));
}

TEST_F(AbstractDataStorageTest, LoadDataSaysSoWhenTheReaderGivesNothing) {
    storage.giveNothing = true;
    storage.LoadData();
    EXPECT_TRUE(sink.ContainsText("Call Load Data"));
    EXPECT_TRUE(sink.ContainsText("Call Loaded Current Data But It null!"));
    // With no data to look in, the caller still gets its own default back.
    EXPECT_EQ(storage.GetData<std::int32_t>("level", 3), 3);
    // Nothing was loaded, so the next use tries again.
    EXPECT_EQ(storage.reads, 2);
}

// The steps share one storage and build on each other: the write count goes 1, 1, 2, 3, 3.
TEST_F(AbstractDataStorageTest, SavesWhenForcedOrChanged) {
    struct Step {
        const char* name;
        bool setFirst;
        bool force;
        bool writes;
    };
    // The data starts out changed, so the first unforced save of a run writes.
    const Step steps[] = {
        {"first save of the run", false, false, true},
        {"nothing set since", false, false, false},
        {"forced", false, true, true},
        {"a value was set", true, false, true},
        {"nothing set since again", false, false, false},
    };
    int writes = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        sink.Clear();
        if (step.setFirst) storage.SetData("level", Of<std::int32_t>(writes));
        storage.SaveData(step.force);
        writes += step.writes ? 1 : 0;
        EXPECT_EQ(storage.writes, writes);
        EXPECT_EQ(sink.Contains(engine::LogLevel::Info, "Saved Data:" + Path()), step.writes);
        // Holds after each step: a save that wrote has cleared the mark, and one that skipped had
        // no mark to clear.
        EXPECT_FALSE(storage.DataChanged());
    }
}

TEST_F(AbstractDataStorageTest, ReadingAMissingKeyDoesNotMarkTheDataChanged) {
    // Uses up the mark the data starts with, so that a later unforced save shows whether the read
    // set it.
    storage.SaveData(false);
    EXPECT_EQ(storage.GetData<bool>("sound", true), true);
    EXPECT_FALSE(storage.DataChanged());
    storage.SaveData(false);
    EXPECT_EQ(storage.writes, 1);
    // The default is in memory, and goes to the file with the next save that writes.
    storage.SaveData(true);
    EXPECT_EQ(storage.FileValue("sound"), Of(true));
}

TEST_F(AbstractDataStorageTest, DeletingAllDataEmptiesItAndItStaysLoaded) {
    storage.file = test::MemoryDataStorage::Entries{{"a", Of(true)}, {"b", Of(1.5)}};
    storage.DeleteAllData();

    // Logged as an error although the deletion worked, so that it stands out in the log.
    EXPECT_TRUE(sink.Contains(engine::LogLevel::Error, "Deleted All Data From " + Path()));
    ASSERT_NE(storage.GetDataDict(), nullptr);
    EXPECT_EQ(storage.GetDataDict()->Dict().Count(), 0u);
    EXPECT_TRUE(storage.IsDataExisted());
    // The file held true for this key. Getting false shows that the deleted content is not loaded
    // again.
    EXPECT_EQ(storage.GetData<bool>("a", false), false);
    // One read covers the whole test, the delete included.
    EXPECT_EQ(storage.reads, 1);
}

TEST_F(AbstractDataStorageTest, DeletingOneKeyLeavesTheOthersAndAnAbsentKeyIsNoError) {
    storage.SetData("a", Of(true));
    storage.SetData("b", Of(false));
    storage.DeleteData("a");
    // Deleting a key that is not there must leave the dictionary as it is.
    storage.DeleteData("missing");
    EXPECT_EQ(storage.GetDataDict()->Dict().Count(), 1u);
    EXPECT_TRUE(storage.GetDataDict()->Dict().Contains("b"));
}

TEST_F(AbstractDataStorageTest, CloneDataSharesTheOldDictionaryAndLogsItsEntries) {
    test::MemoryDataStorage old;
    old.SetName("Old");
    old.SetData("LevelIndex", Of<std::int32_t>(12));
    // A null has an empty text form, which gives the "[Name=>]" line in the log below.
    old.SetData("Name", Null{});
    old.SetData("Ratio", Of(0.25f));
    // Without this the mark from the start of the run would still be set, and the check after
    // cloning would prove nothing.
    storage.SaveData(true); // clears the changed mark, which cloning must leave alone

    storage.CloneData(old);

    EXPECT_TRUE(sink.Contains(engine::LogLevel::Info, "Migrated Data: KeyCount: 3"));
    EXPECT_TRUE(sink.Contains(engine::LogLevel::Info, "[LevelIndex=>12]\n[Name=>]\n[Ratio=>0.25]\n"));
    EXPECT_FALSE(storage.DataChanged());
    EXPECT_EQ(storage.GetData<std::int32_t>("LevelIndex", 0), 12);
    // One dictionary: a change through either storage shows in the other.
    storage.SetData("New", Of(true));
    EXPECT_TRUE(old.GetDataDict()->Dict().Contains("New"));
    old.DeleteData("LevelIndex");
    EXPECT_FALSE(storage.GetDataDict()->Dict().Contains("LevelIndex"));
}

TEST_F(AbstractDataStorageTest, FailedWriteIsAnErrorAndTheNextSaveTriesAgain) {
    storage.SetData("level", Of<std::int32_t>(5));
    storage.failWrites = true;
    storage.SaveData(false);

    EXPECT_TRUE(sink.Contains(engine::LogLevel::Error,
                              "Could not save data to " + Path() + "; it stays in memory for the next save"));
    EXPECT_FALSE(sink.ContainsText("Saved Data:"));
    // The mark must survive a failed write, since an unforced save writes just when it is set.
    EXPECT_TRUE(storage.DataChanged());
    EXPECT_FALSE(storage.file.has_value());

    storage.failWrites = false;
    // Nothing was set since the failure, so the kept mark alone makes this save write.
    storage.SaveData(false);
    EXPECT_EQ(storage.FileValue("level"), Of<std::int32_t>(5));
    EXPECT_FALSE(storage.DataChanged());
}

} // namespace
} // namespace decant
