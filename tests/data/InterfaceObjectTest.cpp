/*
 * Checks that a reference to an engine object hands out the interface which that object, or one of
 * its components, implements, and that type names in log messages come out short. The fixture
 * tests set objTarget or leave it unset, ask HasValue and Value, then compare what the capturing
 * sink received. Expected pointers are the addresses of the fakes themselves, so a wrong component
 * shows up as well as a missing one. The last test needs no fixture because it only compares
 * strings made from typeid.
 */
#include "data/InterfaceObject.h"

#include "data/ReadableTypeName.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

class IFakeStorage {
public:
    virtual ~IFakeStorage() = default;
    virtual int Answer() const = 0;
};

// The interface is a second base unrelated to the engine one, so only a run-time cast leads from
// an engine::Object pointer to it.
class StorageAsset : public engine::Asset, public IFakeStorage {
public:
    int Answer() const override { return 1; }
};

class StorageComponent : public engine::Component, public IFakeStorage {
public:
    explicit StorageComponent(int answer) : _answer(answer) {}
    int Answer() const override { return _answer; }

private:
    int _answer;
};

class PlainAsset : public engine::Asset {};
class PlainComponent : public engine::Component {};

class InterfaceObjectTest : public ::testing::Test {
protected:
    // The tests provoke errors on purpose. The stderr switch is global, so the destructor turns it
    // back on for later tests, while the sink goes on capturing.
    InterfaceObjectTest() { engine::Log::SetStderrEnabled(false); }
    ~InterfaceObjectTest() override { engine::Log::SetStderrEnabled(true); }

    engine::CapturingLogSink sink;
    engine::Scene scene;
    decant::InterfaceObject<IFakeStorage> reference;
};

TEST_F(InterfaceObjectTest, UnsetTargetLogsTheInterfaceNameAndYieldsNothing) {
    EXPECT_FALSE(reference.HasValue());
    EXPECT_EQ(reference.Value(), nullptr);

    // Two calls on an empty reference give one line in all: asking HasValue before Value must not
    // report the problem twice.
    const auto lines = sink.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_EQ(lines[0].message, "IFakeStorage cannot be null!");
}

TEST_F(InterfaceObjectTest, DestroyedTargetCountsAsUnset) {
    auto& holder = scene.CreateGameObject("Holder");
    holder.AddComponent<StorageComponent>(7);
    reference.objTarget = &holder;
    ASSERT_TRUE(reference.HasValue());

    // objTarget is not cleared here, so the reference itself has to notice that its target is
    // gone.
    scene.Destroy(holder);

    EXPECT_FALSE(reference.HasValue());
    EXPECT_EQ(reference.Value(), nullptr);
    EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"IFakeStorage cannot be null!"}));
}

TEST_F(InterfaceObjectTest, TargetThatImplementsTheInterfaceIsTheAnswer) {
    StorageAsset asset;
    auto& holder = scene.CreateGameObject("Holder");
    auto& component = holder.AddComponent<StorageComponent>(7);

    // The compiler converts each object to its interface in the right column, which gives the
    // exact address the run-time lookup must arrive at.
    const std::vector<std::pair<engine::Object*, IFakeStorage*>> cases = {
        {&asset, &asset},
        {&component, &component},
    };
    for (const auto& [target, expected] : cases) {
        SCOPED_TRACE(target->Name());
        reference.objTarget = target;
        EXPECT_TRUE(reference.HasValue());
        EXPECT_EQ(reference.Value(), expected);
    }
    EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(InterfaceObjectTest, SceneObjectAnswersWithItsFirstMatchingComponent) {
    auto& holder = scene.CreateGameObject("Holder");
    // A component without the interface comes first and must be skipped; of the two that match,
    // the one added earlier wins.
    holder.AddComponent<PlainComponent>();
    auto& first = holder.AddComponent<StorageComponent>(1);
    holder.AddComponent<StorageComponent>(2);
    reference.objTarget = &holder;

    EXPECT_EQ(reference.Value(), &first);
    EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(InterfaceObjectTest, TargetWithoutTheInterfaceLogsCannotCastAgainstTheTarget) {
    auto& holder = scene.CreateGameObject("Holder");
    holder.AddComponent<PlainComponent>();
    PlainAsset asset;
    asset.SetName("Settings");

    struct Case {
        engine::Object* target;
        std::string context;
        std::string message;
    };
    // The message names the target's own type, so a scene object is reported as GameObject and not
    // by its PlainComponent. The context is the object's name.
    const std::vector<Case> cases = {
        {&holder, "Holder", "Can't cast GameObject to IFakeStorage"},
        {&asset, "Settings", "Can't cast PlainAsset to IFakeStorage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Without this the second row would also count the line logged by the first.
        sink.Clear();
        reference.objTarget = c.target;

        // HasValue only says that a target is there, not that it implements the interface.
        EXPECT_TRUE(reference.HasValue());
        EXPECT_EQ(reference.Value(), nullptr);
        const auto lines = sink.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
        EXPECT_EQ(lines[0].context, c.context);
        EXPECT_EQ(lines[0].message, c.message);
    }
}

TEST_F(InterfaceObjectTest, ResolvesAfreshOnEveryAccess) {
    auto& holder = scene.CreateGameObject("Holder");
    reference.objTarget = &holder;
    // This failed lookup must not be remembered, or the component added next would go unseen.
    EXPECT_EQ(reference.Value(), nullptr);

    auto& first = holder.AddComponent<StorageComponent>(1);
    EXPECT_EQ(reference.Value(), &first);

    auto& second = holder.AddComponent<StorageComponent>(2);
    // The second component is already in place, so the answer moves from the first to it without
    // touching objTarget.
    scene.Destroy(first);
    EXPECT_EQ(reference.Value(), &second);
    EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"Can't cast GameObject to IFakeStorage"}));
}

TEST(ReadableTypeName, DropsNamespacesEverywhere) {
    struct Case {
        std::string name;
        std::string expected;
    };
    // Qualifiers go inside template arguments too, and so does the unnamed namespace around
    // IFakeStorage. Nothing else is shortened: the default allocator argument and the space
    // between the closing brackets stay.
    const std::vector<Case> cases = {
        {decant::ReadableTypeName(typeid(int)), "int"},
        {decant::ReadableTypeName(typeid(engine::GameObject)), "GameObject"},
        {decant::ReadableTypeName(typeid(IFakeStorage)), "IFakeStorage"},
        {decant::ReadableTypeName(typeid(decant::InterfaceObject<IFakeStorage>)),
         "InterfaceObject<IFakeStorage>"},
        {decant::ReadableTypeName(typeid(std::vector<engine::Color>)), "vector<Color, allocator<Color> >"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, c.expected);
}

} // namespace
