// Saved values: reads go to the storage until the first assignment, every assignment writes the
// storage after its listeners, under the data key or the asset's name.

#include "MemoryDataStorage.h"
#include "data/MoneyStoreObject.h"
#include "data/SavedDataBoolObject.h"
#include "data/SavedDataColorObject.h"
#include "data/SavedDataDoubleObject.h"
#include "data/SavedDataFloatObject.h"
#include "data/SavedDataIntObject.h"
#include "data/SavedDataLongObject.h"
#include "data/SavedDataStringObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "support/TempDir.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace decant {
namespace {

// Naming the type picks the exact kind, so a stored 3 of 32 bits does not equal a 3 of 64 bits and
// comparisons check the kind as well as the number.
template <typename T> DataValue Of(T value) {
    return DataValue(std::in_place_type<T>, value);
}

class SavedDataObjectTest : public ::testing::Test {
protected:
    SavedDataObjectTest() {
        engine::Log::SetStderrEnabled(false);
        engine::Application::ResetForTesting();
        engine::Application::Current().SetDataDirectory(engine::DataDirectory(folder.Path()));
        storage.SetName("Storage");
    }
    ~SavedDataObjectTest() override {
        engine::Application::ResetForTesting();
        engine::Log::SetStderrEnabled(true);
    }

    // Builds a saved value wired to the shared storage. The fixture owns it through a pointer, so
    // the returned reference stays good while further objects are added. With no key given,
    // dataKey stays empty and the name takes its place.
    template <typename Saved> Saved& Make(std::string name, std::string key = {}) {
        auto object = std::make_unique<Saved>();
        object->SetName(std::move(name));
        object->dataKey = std::move(key);
        object->sourceData.objTarget = &storage;
        Saved& ref = *object;
        _objects.push_back(std::move(object));
        return ref;
    }

    // Looks at the storage's dictionary in memory, not at its file, and yields null for an absent
    // key.
    const DataValue* Stored(const std::string& key) { return storage.GetDataDict()->Dict().Find(key); }

    test::TempDir folder;
    engine::CapturingLogSink sink;
    test::MemoryDataStorage storage;

private:
    // Declared after storage and therefore destroyed before it, so no object outlives the storage
    // it points at.
    std::vector<std::unique_ptr<engine::Asset>> _objects;
};

TEST_F(SavedDataObjectTest, AbsentKeyReadsTheDefaultAndLeavesItInTheStorage) {
    auto& level = Make<SavedDataIntObject>("Level", "LevelIndex");
    // Reading has a side effect: the default 0 is put into the storage under the key, as the next
    // checks show.
    EXPECT_EQ(level.Value(), 0);
    ASSERT_NE(Stored("LevelIndex"), nullptr);
    EXPECT_EQ(*Stored("LevelIndex"), Of<std::int32_t>(0));
}

TEST_F(SavedDataObjectTest, UnassignedReadsFollowTheStorageUntilTheFirstAssignment) {
    auto& level = Make<SavedDataIntObject>("Level", "LevelIndex");
    storage.SetData("LevelIndex", Of<std::int64_t>(3)); // another kind: converted on read
    EXPECT_EQ(level.Value(), 3);
    storage.SetData("LevelIndex", Of<std::int32_t>(4));
    EXPECT_EQ(level.Value(), 4);

    // From here on the object answers with its own value. The 6 written to the storage afterwards
    // is not seen, and Value stays 5.
    level.SetValue(5);
    storage.SetData("LevelIndex", Of<std::int32_t>(6));
    EXPECT_EQ(level.Value(), 5);
}

TEST_F(SavedDataObjectTest, OperationsRaiseOnceAndStoreTheResult) {
    std::vector<std::string> raised;
    auto& count = Make<SavedDataIntObject>("Count");
    auto& sound = Make<SavedDataBoolObject>("Sound");
    auto& money = Make<MoneyStoreObject>("Money");
    count.OnValueChanged.Subscribe([&](std::int32_t v) { raised.push_back("count " + std::to_string(v)); });
    sound.OnDataChanged.Subscribe([&](bool v) { raised.push_back(v ? "sound on" : "sound off"); });
    // This listener gets no argument and asks the object instead, so the new value must be in
    // place before listeners are called.
    money.SubscribeMoneyChanged([&] { raised.push_back("money " + money.GetValueString()); });

    // The object is still unassigned, so the addition starts from the stored 4 and gives 7. The
    // flag below likewise inverts the stored true.
    storage.SetData("Count", Of<std::int32_t>(4));
    count.AddInt(3);
    storage.SetData("Sound", Of(true));
    sound.InvertValue();
    money.MaxMoney();
    money.SetMoney(2.5);
    money.AddMoney(5);
    money.ResetMoney();

    // Comparing the whole list proves that each operation raised exactly one event, in order: 2.5
    // plus 5 gives 7.5, then the reset gives 0.
    EXPECT_EQ(raised, (std::vector<std::string>{"count 7", "sound off", "money 1000000", "money 2.5",
                                                "money 7.5", "money 0"}));
    EXPECT_EQ(*Stored("Count"), Of<std::int32_t>(7));
    EXPECT_EQ(*Stored("Sound"), Of(false));
    EXPECT_EQ(*Stored("Money"), Of(0.0));
}

TEST_F(SavedDataObjectTest, IntegerAdditionsWrapAround) {
    auto& count = Make<SavedDataIntObject>("Count");
    auto& total = Make<SavedDataLongObject>("Total");
    // The largest value, 2147483647, plus 1 becomes -2147483648, and adding -1 leads back. Signed
    // overflow is undefined in C++, so the addition must not be done as a plain signed sum.
    count.SetValue(std::numeric_limits<std::int32_t>::max());
    count.AddInt(1);
    EXPECT_EQ(count.Value(), std::numeric_limits<std::int32_t>::min());
    count.AddInt(-1);
    EXPECT_EQ(count.Value(), std::numeric_limits<std::int32_t>::max());
    // The same at the other end of the 64-bit range; the wrapped result must reach the storage
    // too.
    total.SetValue(std::numeric_limits<std::int64_t>::min());
    total.AddLong(-1);
    EXPECT_EQ(total.Value(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(*Stored("Total"), Of(std::numeric_limits<std::int64_t>::max()));
}

TEST_F(SavedDataObjectTest, EachKindIsStoredAsItsOwnKind) {
    auto& flag = Make<SavedDataBoolObject>("Flag");
    auto& count = Make<SavedDataIntObject>("Count");
    auto& total = Make<SavedDataLongObject>("Total");
    auto& ratio = Make<SavedDataFloatObject>("Ratio");
    auto& amount = Make<SavedDataDoubleObject>("Amount");
    auto& name = Make<SavedDataStringObject>("Name");
    auto& nothing = Make<SavedDataStringObject>("Nothing");
    auto& tint = Make<SavedDataColorObject>("Tint");
    auto& money = Make<MoneyStoreObject>("Money");

    flag.SetValue(true);
    count.SetValue(2);
    total.SetValue(3);
    // 0.5 and 0.25 have exact binary forms, so their sum can be compared with 0.75 without a
    // tolerance.
    ratio.SetFloat(0.5f);
    ratio.AddFloat(0.25f);
    amount.SetValue(1.5);
    name.SetValue("Ann");
    // An absent text is stored as an entry holding Null, which differs from having no entry.
    nothing.SetValue(std::nullopt);
    tint.SetValue(SerializedColor{});
    // Adding to an unassigned amount with no entry starts from 0, hence the 2.0 below.
    money.AddMoney(2);

    struct Row {
        const char* key;
        DataValue stored;
    };
    const Row rows[] = {
        {"Flag", Of(true)},
        {"Count", Of<std::int32_t>(2)},
        {"Total", Of<std::int64_t>(3)},
        {"Ratio", Of(0.75f)},
        {"Amount", Of(1.5)},
        {"Name", Of<std::string>("Ann")},
        {"Nothing", Null{}},
        {"Tint", Of(SerializedColor{})},
        {"Money", Of(2.0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // Stops before the next line could dereference a null pointer.
        ASSERT_NE(Stored(row.key), nullptr);
        EXPECT_EQ(*Stored(row.key), row.stored);
    }
    // A colour's text is just its type name; the value itself comes through GetObjectValue.
    EXPECT_EQ(tint.GetValueString(), "SerializedColor");
    EXPECT_EQ(tint.GetObjectValue(), EventDataValue(SerializedColor{}));
}

TEST_F(SavedDataObjectTest, ObjectsSharingAKeyReadTheSameEntryWhileUnassigned) {
    auto& first = Make<SavedDataIntObject>("First", "Shared");
    auto& second = Make<SavedDataIntObject>("Second", "Shared");
    first.SetValue(9);
    // The second object is unassigned and so finds the first one's 9 in the storage. Once it is
    // assigned 2, the entry changes, but the first keeps its own 9: the last write wins only in
    // the storage.
    EXPECT_EQ(second.Value(), 9);
    second.SetValue(2);
    EXPECT_EQ(first.Value(), 9);
    EXPECT_EQ(*Stored("Shared"), Of<std::int32_t>(2));
}

TEST_F(SavedDataObjectTest, EmptyKeyStoresUnderTheAssetsName) {
    auto& music = Make<SavedDataBoolObject>("MusicOn");
    EXPECT_EQ(music.DataKey(), "MusicOn");
    music.SetValue(true);
    EXPECT_EQ(*Stored("MusicOn"), Of(true));
    auto& keyed = Make<SavedDataBoolObject>("SoundOn", "sound");
    EXPECT_EQ(keyed.DataKey(), "sound");
}

TEST_F(SavedDataObjectTest, StorageIsWrittenAfterEveryListener) {
    auto& level = Make<SavedDataIntObject>("Level");
    std::vector<std::optional<DataValue>> seen;
    // Looks into the storage while the event is being raised, so it records what was there before
    // the current assignment. Nothing reads level beforehand, because a read would leave a default
    // entry and the first look would not come up empty.
    level.OnValueChanged.Subscribe([&](std::int32_t) {
        const DataValue* stored = storage.GetDataDict()->Dict().Find("Level");
        seen.push_back(stored ? std::optional<DataValue>(*stored) : std::nullopt);
    });
    level.SetValue(1);
    level.SetValue(1); // no comparison: the same value is written again
    // The first call finds no entry; the second finds the 1 from the first assignment.
    EXPECT_EQ(seen, (std::vector<std::optional<DataValue>>{std::nullopt, Of<std::int32_t>(1)}));
    EXPECT_TRUE(storage.DataChanged());
}

TEST_F(SavedDataObjectTest, UnresolvableStorageLogsAndBehavesAsAnUnsavedValue) {
    // No storage is attached, so the constructor's 7 serves as the value. Reads and assignments
    // must keep working and only log the error.
    SavedDataIntObject orphan(7);
    orphan.SetName("Orphan");
    EXPECT_EQ(orphan.Value(), 7);
    orphan.SetValue(8);
    EXPECT_EQ(orphan.Value(), 8);
    EXPECT_TRUE(sink.Contains(engine::LogLevel::Error, "IDataStorage cannot be null!"));
}

TEST_F(SavedDataObjectTest, DebugValueLogsTheValue) {
    auto& ratio = Make<SavedDataFloatObject>("Ratio");
    ratio.SetValue(0.1f);
    // Drops whatever was logged so far, so the count below covers DebugValue alone.
    sink.Clear();
    ratio.DebugValue();
    const auto lines = sink.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_EQ(lines[0].context, "Ratio");
    // The text is the short form, not the float's longer exact expansion.
    EXPECT_EQ(lines[0].message, "0.1");
}

} // namespace
} // namespace decant
