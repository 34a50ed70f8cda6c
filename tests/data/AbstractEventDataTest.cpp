#include "data/AbstractEventData.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An int value asset that writes down every call it receives, in order, and counts default reads.
class RecordingIntObject : public decant::AbstractEventData<std::int32_t> {
public:
    explicit RecordingIntObject(std::vector<std::string>& log) : _log(log) {}

    std::int32_t GetDefaultValue() const override {
        ++defaultReads;
        return AbstractEventData::GetDefaultValue();
    }

    mutable int defaultReads = 0;

protected:
    void CustomOnValueChanged(const std::int32_t& value) override {
        _log.push_back("hook(" + std::to_string(value) + ")");
    }

private:
    std::vector<std::string>& _log;
};

class EventDataTest : public ::testing::Test {
protected:
    using Log = std::vector<std::string>;

    engine::SubscriptionToken ListenValue(const std::string& name,
                                          std::function<void(std::int32_t)> also = {}) {
        return object.OnValueChanged.Subscribe([this, name, also](std::int32_t v) {
            log.push_back(name + "(" + std::to_string(v) + ")");
            if (also) also(v);
        });
    }
    engine::SubscriptionToken ListenData(const std::string& name, std::function<void()> also = {}) {
        return object.SubscribeDataObjectChanged([this, name, also] {
            log.push_back(name + "[" + std::to_string(object.Value()) + "]");
            if (also) also();
        });
    }

    Log log;
    RecordingIntObject object{log};
};

TEST_F(EventDataTest, UnassignedReadFollowsTheDefaultAndRaisesNothing) {
    object.defaultValue = 5;
    ListenValue("value");
    ListenData("data");

    EXPECT_EQ(object.Value(), 5);
    // Still unassigned: a changed default is seen by the next read.
    object.defaultValue = 6;
    EXPECT_EQ(object.Value(), 6);
    EXPECT_EQ(object.defaultReads, 2);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventDataTest, AssigningTheHeldValueRaisesBothEventsThenTheHook) {
    ListenValue("value");
    ListenData("data");
    object.SetValue(5);
    log.clear();

    object.SetValue(5);

    EXPECT_EQ(log, (Log{"value(5)", "data[5]", "hook(5)"}));
    // Once assigned, reads keep the object's own value and never ask the default again.
    const int readsBefore = object.defaultReads;
    object.defaultValue = 9;
    EXPECT_EQ(object.Value(), 5);
    EXPECT_EQ(object.defaultReads, readsBefore);
}

TEST_F(EventDataTest, EveryValueListenerRunsBeforeAnyDataListener) {
    // Subscription order across the two events does not matter: the value event comes first.
    ListenData("data");
    const auto both = [this](std::int32_t v) { log.push_back("both(" + std::to_string(v) + ")"); };
    object.OnValueChanged.Subscribe(both);
    object.SubscribeDataObjectChanged([&] { both(object.Value()); });
    ListenValue("value");

    object.SetValue(3);

    EXPECT_EQ(log, (Log{"both(3)", "value(3)", "data[3]", "both(3)", "hook(3)"}));
}

TEST_F(EventDataTest, SubscriptionChangesDuringRaisingApplyFromTheNextAssignment) {
    engine::SubscriptionToken second = engine::kNoSubscription;
    engine::SubscriptionToken secondData = engine::kNoSubscription;
    bool added = false;
    ListenValue("first", [&](std::int32_t) {
        object.OnValueChanged.Unsubscribe(second);
        if (!added) {
            added = true;
            ListenValue("late");
        }
    });
    second = ListenValue("second");
    ListenData("firstData", [&] { object.UnsubscribeDataObjectChanged(secondData); });
    secondData = ListenData("secondData");

    object.SetValue(1);
    EXPECT_EQ(log, (Log{"first(1)", "second(1)", "firstData[1]", "secondData[1]", "hook(1)"}));

    log.clear();
    object.SetValue(2);
    EXPECT_EQ(log, (Log{"first(2)", "late(2)", "firstData[2]", "hook(2)"}));
}

// A listener that assigns again overtakes the running assignment: the newer value is raised in
// full, and the older one reaches no further listener and never reaches the hook (which would leave
// the older value in storage while memory holds the newer).
TEST_F(EventDataTest, NestedAssignmentFromValueListenerOvertakesTheOuterOne) {
    ListenValue("first", [&](std::int32_t v) {
        if (v == 1) object.SetValue(2);
    });
    ListenValue("second");
    ListenData("data");

    object.SetValue(1);

    EXPECT_EQ(log, (Log{"first(1)", "first(2)", "second(2)", "data[2]", "hook(2)"}));
    EXPECT_EQ(object.Value(), 2);
}

TEST_F(EventDataTest, NestedAssignmentFromDataListenerOvertakesTheOuterOne) {
    ListenValue("value");
    ListenData("firstData", [&] {
        if (object.Value() == 1) object.SetValue(2);
    });
    ListenData("secondData");

    object.SetValue(1);

    EXPECT_EQ(log, (Log{"value(1)", "firstData[1]", "value(2)", "firstData[2]", "secondData[2]", "hook(2)"}));
    EXPECT_EQ(object.Value(), 2);
}

TEST_F(EventDataTest, ChainOfNestedAssignmentsEndsWithTheLastValueEverywhere) {
    ListenValue("step", [&](std::int32_t v) {
        if (v < 3) object.SetValue(v + 1);
    });
    ListenValue("after");

    object.SetValue(1);

    EXPECT_EQ(log, (Log{"step(1)", "step(2)", "step(3)", "after(3)", "hook(3)"}));
}

} // namespace
