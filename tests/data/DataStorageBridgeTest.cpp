// The storage bridge and its companion, by stepping frames of 0.25 s on a headless scene: lazy
// load, migration from an older storage, the autosave period, the save flag and going to the
// background.

#include "data/DataStorageBridge.h"

#include "MemoryDataStorage.h"
#include "data/DataStorageBridgeHelper.h"
#include "data/EventDataBoolObject.h"
#include "data/SavedDataIntObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "support/TempDir.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace decant {
namespace {

// A quarter of a second is exact in binary, so the summed scene times carry no rounding error and
// the tests can compare them with plain equality.
constexpr float kFrameSeconds = 0.25f;

// Names the variant's alternative outright, so the value is stored as exactly T and no converting
// constructor picks another kind.
template <typename T> DataValue Of(T value) {
    return DataValue(std::in_place_type<T>, value);
}

// Wires one bridge between an int object, which reads and writes through it, and an in-memory
// target. The old storage is created but not connected; a test that wants migration sets
// bridge.oldVersion itself.
class DataStorageBridgeTest : public ::testing::Test {
protected:
    // The application and the companion are process-wide, so what an earlier test left is reset
    // before this test's folder and scene are put in place.
    DataStorageBridgeTest() {
        engine::Log::SetStderrEnabled(false);
        engine::Application::ResetForTesting();
        engine::Application::Current().SetDataDirectory(engine::DataDirectory(folder.Path()));
        DataStorageBridgeHelper::ResetForTests();
        DataStorageBridgeHelper::SetScene(&scene);
        target.SetName("Target");
        old.SetName("Old");
        bridge.SetName("Bridge");
        bridge.target.objTarget = &target;
        bridge.forceSaveData = &flag;
        level.SetName("Level");
        level.dataKey = "LevelIndex";
        level.sourceData.objTarget = &bridge;
        // The callback runs before the write, so saveTimes records attempts to save, including
        // those whose write then fails.
        bridge.callBackBeforeSaveData.AddListener([this] { saveTimes.push_back(scene.time().time); });
    }
    // The body runs before the members are destroyed, so the companion is reset while the scene
    // and the bridge it was given still exist.
    ~DataStorageBridgeTest() override {
        DataStorageBridgeHelper::ResetForTests();
        engine::Application::ResetForTesting();
        engine::Log::SetStderrEnabled(true);
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.Step(kFrameSeconds);
    }
    // Steps until the scene's time reaches `seconds`.
    void StepTo(double seconds) {
        // The small tolerance keeps a time that falls short of the goal only by rounding from
        // costing one more frame.
        while (scene.time().time < seconds - 1e-9)
            scene.Step(kFrameSeconds);
    }
    // Keeps the context and message of each captured line in order and drops the rest, so a whole
    // log can be compared with a literal list.
    std::vector<std::pair<std::string, std::string>> Lines() const {
        std::vector<std::pair<std::string, std::string>> lines;
        for (const auto& line : sink.Lines())
            lines.emplace_back(line.context, line.message);
        return lines;
    }

    test::TempDir folder;
    engine::CapturingLogSink sink;
    engine::Scene scene;
    test::MemoryDataStorage target;
    test::MemoryDataStorage old;
    EventDataBoolObject flag;
    DataStorageBridge bridge;
    SavedDataIntObject level;
    std::vector<double> saveTimes;
};

TEST_F(DataStorageBridgeTest, FirstRunTakesOverTheOldDataAndTheFirstAutosaveWritesIt) {
    old.file = test::MemoryDataStorage::Entries{{"LevelIndex", Of<std::int32_t>(12)}, {"Sound", Of(false)}};
    bridge.oldVersion.objTarget = &old;

    // Nothing has been loaded so far; this first read makes the bridge load, and with it migrate.
    EXPECT_EQ(level.Value(), 12);

    // Migration comes before the target's own load, so the target's file is never read.
    const std::vector<std::pair<std::string, std::string>> order = {
        {"Old", "Call Load Data"},
        {"Target", "Migrated Data: KeyCount: 2"},
        {"Target", "[LevelIndex=>12]\n[Sound=>False]\n"},
        {"Target", "Call Load Data"},
    };
    EXPECT_EQ(Lines(), order);
    EXPECT_EQ(target.reads, 0);
    // The migrated entries exist only in memory until the first save.
    EXPECT_FALSE(target.file.has_value());

    // At exactly 60.0 s the one-minute period has been reached but not exceeded, so nothing is
    // saved; the frame at 60.25 is the first past it.
    StepTo(60.0);
    EXPECT_TRUE(saveTimes.empty());
    Step(1);
    EXPECT_EQ(saveTimes, std::vector<double>{60.25});
    EXPECT_EQ(target.FileValue("LevelIndex"), Of<std::int32_t>(12));
    EXPECT_EQ(old.writes, 0);
}

TEST_F(DataStorageBridgeTest, NoMigrationOnceTheTargetHasAFile) {
    target.file = test::MemoryDataStorage::Entries{{"LevelIndex", Of<std::int32_t>(3)}};
    old.file = test::MemoryDataStorage::Entries{{"LevelIndex", Of<std::int32_t>(12)}};
    bridge.oldVersion.objTarget = &old;

    EXPECT_EQ(level.Value(), 3);
    EXPECT_FALSE(sink.ContainsText("Migrated Data"));
    // With a file in the target, the old storage is not even read.
    EXPECT_EQ(old.reads, 0);
}

TEST_F(DataStorageBridgeTest, NoMigrationFromAnOldStorageWithoutDataOrFromTheTargetItself) {
    struct Case {
        const char* name;
        bool oldHasFile;
        bool oldIsTarget;
    };
    for (const Case c :
         {Case{"old storage without data", false, false}, Case{"old is the target", true, true}}) {
        SCOPED_TRACE(c.name);
        test::MemoryDataStorage freshTarget;
        test::MemoryDataStorage freshOld;
        if (c.oldHasFile)
            freshOld.file = test::MemoryDataStorage::Entries{{"LevelIndex", Of<std::int32_t>(12)}};
        DataStorageBridge fresh;
        fresh.target.objTarget = &freshTarget;
        fresh.oldVersion.objTarget = c.oldIsTarget ? &freshTarget : &freshOld;
        EXPECT_FALSE(fresh.HaveOldVersion());
        EXPECT_EQ(fresh.GetData<std::int32_t>("LevelIndex", 0), 0);
        // The sink is shared by both cases, so this also covers the lines logged by the earlier
        // one.
        EXPECT_FALSE(sink.ContainsText("Migrated Data"));
    }
}

TEST_F(DataStorageBridgeTest, WritingBeforeAnyReadLoadsAndMigratesFirst) {
    old.file = test::MemoryDataStorage::Entries{{"LevelIndex", Of<std::int32_t>(12)},
                                                {"Coins", Of<std::int32_t>(5)}};
    bridge.oldVersion.objTarget = &old;

    // The load has to come before the write is applied: the new 20 must win over the migrated 12,
    // and Coins, which was not written, must still arrive from the old storage.
    level.SetValue(20);

    EXPECT_TRUE(bridge.Loaded());
    EXPECT_EQ(bridge.GetData<std::int32_t>("LevelIndex", 0), 20);
    EXPECT_EQ(bridge.GetData<std::int32_t>("Coins", 0), 5);
}

TEST_F(DataStorageBridgeTest, AutosavesEveryPeriodOfAtLeastHalfAMinute) {
    struct Case {
        // In minutes. 0.25 would be 15 s and 0 no wait at all; both are raised to the 30 s
        // minimum, which is why their rows expect the same times.
        float deltaMinutesSave;
        std::vector<double> saves; // within the first 130 seconds
    };
    // A save counts only when strictly more than the period has passed; after it the check pauses
    // 0.5 s and a frame, and the period counts from the save.
    const std::vector<Case> cases = {
        {1.0f, {60.25, 120.5}},
        {0.25f, {30.25, 60.5, 90.75, 121.0}},
        {0.0f, {30.25, 60.5, 90.75, 121.0}},
        {2.0f, {120.25}},
    };
    // Traced for 0.25: the period is 30 s, so the first save falls at 30.25. At 60.25 exactly 30 s
    // have passed since then, which is not more, so the next comes at 60.5, then 90.75 and 121.0;
    // the one after would be 151.25, beyond the 130 s that are run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deltaMinutesSave);
        engine::Scene own;
        // The companion is bound to the fixture's scene or to the previous case's, so it is
        // dropped and made anew for this case's own scene, whose clock starts at zero.
        DataStorageBridgeHelper::ResetForTests();
        DataStorageBridgeHelper::SetScene(&own);
        test::MemoryDataStorage storage;
        DataStorageBridge timed;
        timed.target.objTarget = &storage;
        timed.deltaMinutesSave = c.deltaMinutesSave;
        std::vector<double> saves;
        timed.callBackBeforeSaveData.AddListener([&] { saves.push_back(own.time().time); });

        // Loading is what registers the bridge with the companion; without it no autosave would
        // reach this bridge.
        timed.LoadData();
        while (own.time().time < 130.0)
            own.Step(kFrameSeconds);

        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(storage.writes, static_cast<int>(c.saves.size()));
    }
}

TEST_F(DataStorageBridgeTest, TheSaveFlagSavesInTheNextFrameAndIsSetBack) {
    // The read loads the bridge and so registers it. The four frames after it bring the clock to
    // 1.0 s, which puts the save expected below at 1.25.
    level.Value();
    Step(4);
    std::vector<bool> flagValues;
    flag.OnValueChanged.Subscribe([&](bool value) { flagValues.push_back(value); });

    flag.SetValue(true);
    // Setting the flag does not save by itself; the companion sees it in the next frame.
    EXPECT_TRUE(saveTimes.empty());
    Step(1);

    EXPECT_EQ(saveTimes, std::vector<double>{1.25});
    // The true comes from the test's own SetValue, the false from the flag being set back, so
    // listeners are told of both changes.
    EXPECT_EQ(flagValues, (std::vector<bool>{true, false}));
    EXPECT_FALSE(flag.Value());
    EXPECT_EQ(target.writes, 1);
    EXPECT_EQ(DataStorageBridgeHelper::Instance()->LastSavedTime(), 1.25f);
}

TEST_F(DataStorageBridgeTest, GoingToTheBackgroundSavesEveryBridgeAndRestartsThePeriod) {
    test::MemoryDataStorage otherTarget;
    DataStorageBridge other;
    other.target.objTarget = &otherTarget;
    level.Value();
    other.LoadData();
    StepTo(10.0);
    EXPECT_EQ(target.writes + otherTarget.writes, 0);

    // The save happens inside this call, with no frame stepped in between. Resuming must not write
    // again.
    scene.SetApplicationPaused(true);
    EXPECT_EQ(target.writes, 1);
    EXPECT_EQ(otherTarget.writes, 1);
    scene.SetApplicationPaused(false);
    EXPECT_EQ(target.writes, 1);

    // The next autosave counts from the save made on going to the background.
    StepTo(70.0);
    EXPECT_EQ(saveTimes, std::vector<double>{10.0});
    // The save at 10.0 moves the end of the period to 70.0, and the first frame past that is
    // 70.25.
    Step(1);
    EXPECT_EQ(saveTimes, (std::vector<double>{10.0, 70.25}));
}

TEST_F(DataStorageBridgeTest, AFailedSaveIsRetriedByTheNextAutosave) {
    level.SetValue(4);
    target.failWrites = true;
    // The callback has run and the write has failed, so the attempt is recorded while the data
    // still counts as changed.
    StepTo(60.25);
    EXPECT_EQ(saveTimes, std::vector<double>{60.25});
    EXPECT_TRUE(sink.Contains(engine::LogLevel::Error, "Could not save data to " +
                                                           target.DataPath().string() +
                                                           "; it stays in memory for the next save"));
    EXPECT_TRUE(target.DataChanged());

    target.failWrites = false;
    // The period counts from the failed attempt too: at 120.25 exactly 60 s have passed, so the
    // retry comes one frame later, at 120.5.
    StepTo(120.5);
    EXPECT_EQ(saveTimes, (std::vector<double>{60.25, 120.5}));
    EXPECT_EQ(target.FileValue("LevelIndex"), Of<std::int32_t>(4));
}

TEST_F(DataStorageBridgeTest, TheCallbacksRunBeforeTheTargetSaves) {
    std::vector<int> writesSeen;
    bridge.callBackBeforeSaveData.AddListener([&] { writesSeen.push_back(target.writes); });
    bridge.SaveData(true);
    bridge.SaveData(true);
    // Each listener call sees the count before its own write; had the callbacks run afterwards,
    // this would be 1 and 2. The 1 also shows that the first call wrote although no value had been
    // set.
    EXPECT_EQ(writesSeen, (std::vector<int>{0, 1}));
}

TEST_F(DataStorageBridgeTest, PassedOnOperationsNeitherLoadNorMigrate) {
    old.file = test::MemoryDataStorage::Entries{{"LevelIndex", Of<std::int32_t>(12)}};
    bridge.oldVersion.objTarget = &old;

    ASSERT_NE(bridge.GetDataDict(), nullptr);
    // The target's dictionary is handed out as it stands, without the old storage's LevelIndex.
    EXPECT_EQ(bridge.GetDataDict()->Dict().Count(), 0u);
    bridge.DeleteData("LevelIndex");
    EXPECT_TRUE(bridge.IsDataExisted());
    EXPECT_FALSE(bridge.Loaded());
    EXPECT_EQ(old.reads, 0);
    // Without a load the bridge is not registered with the companion either.
    EXPECT_EQ(DataStorageBridgeHelper::Instance()->TargetCount(), 0u);
}

TEST_F(DataStorageBridgeTest, AnUnsetTargetLogsOnEveryUse) {
    DataStorageBridge broken;
    broken.SetName("Broken");
    // With no target to ask, the caller's own default comes back.
    EXPECT_EQ(broken.GetData<std::int32_t>("LevelIndex", 7), 7);
    broken.SetData("LevelIndex", Of<std::int32_t>(1));
    int errors = 0;
    for (const auto& line : sink.Lines())
        errors += line.message == "IDataStorage cannot be null!" ? 1 : 0;
    // A lower bound, since one use may log the message more than once.
    EXPECT_GE(errors, 2);
}

TEST_F(DataStorageBridgeTest, TheCompanionIsOnePersistentObjectThatKeepsEachBridgeOnce) {
    DataStorageBridgeHelper* helper = DataStorageBridgeHelper::Instance();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->gameObject().Name(), "DataStorageBridgeHelper");
    EXPECT_EQ(DataStorageBridgeHelper::Instance(), helper);

    helper->ForceSaveData(); // no bridge yet: only the time is taken
    bridge.LoadData();
    bridge.LoadData();
    // The second load must not register the bridge again, or each autosave would save it twice.
    EXPECT_EQ(helper->TargetCount(), 1u);

    scene.UnloadSceneObjects();
    // A frame is run after the unload, so a companion that vanished only then would be noticed as
    // well.
    Step(1);
    EXPECT_EQ(scene.FindRoot("DataStorageBridgeHelper"), &helper->gameObject());
    EXPECT_EQ(DataStorageBridgeHelper::Instance(), helper);
}

TEST_F(DataStorageBridgeTest, WithoutASceneThereIsNoCompanion) {
    // Forgets the scene the fixture had set, which leaves the companion nothing to live in.
    DataStorageBridgeHelper::ResetForTests();
    EXPECT_EQ(DataStorageBridgeHelper::Instance(), nullptr);
    EXPECT_TRUE(sink.Contains(engine::LogLevel::Error, "No scene to run in: data is saved only when asked"));
    // The bridge still works; it is only not saved on its own.
    EXPECT_EQ(level.Value(), 0);
    level.SetValue(3);
    bridge.SaveData(false);
    EXPECT_EQ(target.FileValue("LevelIndex"), Of<std::int32_t>(3));
}

} // namespace
} // namespace decant
