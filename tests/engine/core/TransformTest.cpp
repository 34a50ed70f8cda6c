/*
 * Checks transform arithmetic in a real scene: points and angles through parent chains, changes of
 * parent, turns about a point and the order of siblings. The fixture gives a test its own scene,
 * and its helper creates the objects that the tables of cases then move. Positions are compared
 * per axis with a small tolerance, but angles by their distance on the circle, because one
 * rotation can be written as several numbers.
 */
#include "engine/core/Transform.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kTolerance = 1e-4f;

void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Distance between two angles on the circle, in degrees.
float AngleGap(float a, float b) {
    // fmod drops whole turns and the shorter way round is kept: 350 and 10 differ by 340, so the
    // result is 360 - 340 = 20, and 450 against 90 gives 0.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

class TransformTest : public ::testing::Test {
protected:
    // Without a parent the object becomes a root. Objects from earlier loop passes stay in the
    // scene under the same names, so the cases work on the returned references.
    engine::Transform& Make(const std::string& name, engine::Transform* parent = nullptr) {
        return scene.CreateGameObject(name, parent).transform();
    }
    std::vector<std::string> Names(const std::vector<engine::Transform*>& list) const {
        std::vector<std::string> out;
        for (const auto* t : list)
            out.push_back(t->gameObject().Name());
        return out;
    }

    engine::Scene scene;
};

// Child at a local point below a moved, turned and scaled parent chain.
TEST_F(TransformTest, LocalAndWorldPointsRoundTripBelowTurnedAndScaledParents) {
    struct Level {
        Vec3 position;
        float degreesZ;
        Vec3 scale;
    };
    struct Case {
        const char* name;
        std::vector<Level> parents; // outermost first
        Vec3 local;
        Vec3 world;
    };
    // Scale applies first, then the turn, then the move. In the first case (1,0,0) doubles to
    // (2,0,0), turns to (0,2,0) and moves by (1,2,0) to (1,4,0). In the third, turning before
    // stretching would give (-2,1,0) instead of (-1,2,0).
    const Case cases[] = {
        {"turned 90 and scaled 2", {{{1, 2, 0}, 90, {2, 2, 1}}}, {1, 0, 0}, {1, 4, 0}},
        {"turned 180 and stretched in y", {{{0, 0, 0}, 180, {1, 3, 1}}}, {0, 1, 0}, {0, -3, 0}},
        {"stretched in x, then turned", {{{0, 0, 0}, 90, {2, 1, 1}}}, {1, 1, 0}, {-1, 2, 0}},
        {"two levels", {{{0, 0, 0}, 0, {2, 2, 2}}, {{1, 0, 0}, 90, {1, 1, 1}}}, {1, 0, 0}, {2, 2, 0}},
        {"negative turn and depth", {{{0, 0, 5}, -90, {1, 1, 1}}}, {2, 0, 1}, {0, -2, 6}},
        {"only moved, twice", {{{1, 2, 0}, 0, {1, 1, 1}}, {{3, 0, 1}, 0, {1, 1, 1}}}, {1, 1, 0}, {5, 3, 1}},
        {"moved below turned", {{{0, 0, 0}, 90, {1, 1, 1}}, {{1, 0, 0}, 0, {1, 1, 1}}}, {1, 0, 0}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Transform* parent = nullptr;
        for (const Level& level : c.parents) {
            engine::Transform& t = Make("parent", parent);
            t.SetLocalPosition(level.position);
            t.SetLocalEulerAngles({0, 0, level.degreesZ});
            t.SetLocalScale(level.scale);
            parent = &t;
        }
        engine::Transform& child = Make("child", parent);
        child.SetLocalPosition(c.local);
        ExpectNear(child.Position(), c.world);
        ExpectNear(parent->TransformPoint(c.local), c.world);
        ExpectNear(parent->InverseTransformPoint(c.world), c.local);
        // Clears the local position, so the value checked next has to come from SetPosition
        // converting the world point back, not from the earlier SetLocalPosition.
        child.SetLocalPosition({});
        child.SetPosition(c.world);
        ExpectNear(child.LocalPosition(), c.local);
        // Turns about z add up along the chain.
        float total = 30;
        for (const Level& level : c.parents)
            total += level.degreesZ;
        child.SetLocalEulerAngles({0, 0, 30});
        EXPECT_LT(AngleGap(child.EulerAngles().z, total), 1e-3f);
        child.SetEulerAngles({0, 0, 45});
        // Setting a world angle takes off the parents' turns: below a 90 degree parent, world 45
        // leaves local -45.
        EXPECT_LT(AngleGap(child.LocalEulerAngles().z, 45 - (total - 30)), 1e-3f);
    }
}

TEST_F(TransformTest, SetParentKeepsEitherTheWorldPlaceOrTheLocalValues) {
    struct Case {
        bool worldPositionStays;
        Vec3 localPosition;
        float localZ;
        Vec3 localScale;
        Vec3 worldPosition;
        float worldZ;
    };
    // The parent sits at (1,0,0), turned 90 and scaled 2. Keeping the world place, the offset
    // (2,0,0) turns back to (0,-2,0) and halves to (0,-1,0), with angle 10 - 90 = -80, or 280.
    // Keeping local values, (3,0,0) doubles to (6,0,0), turns to (0,6,0) and lands at (1,6,0),
    // with angle 100.
    const Case cases[] = {
        {true, {0, -1, 0}, 280, {0.5f, 0.5f, 1}, {3, 0, 0}, 10},
        {false, {3, 0, 0}, 10, {1, 1, 1}, {1, 6, 0}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldPositionStays ? "world position stays" : "local values stay");
        engine::Transform& parent = Make("parent");
        parent.SetLocalPosition({1, 0, 0});
        parent.SetLocalEulerAngles({0, 0, 90});
        parent.SetLocalScale({2, 2, 1});
        engine::Transform& child = Make("child");
        child.SetLocalPosition({3, 0, 0});
        child.SetLocalEulerAngles({0, 0, 10});
        child.SetParent(&parent, c.worldPositionStays);
        EXPECT_EQ(child.Parent(), &parent);
        ExpectNear(child.LocalPosition(), c.localPosition);
        EXPECT_LT(AngleGap(child.LocalEulerAngles().z, c.localZ), 1e-3f);
        ExpectNear(child.LocalScale(), c.localScale);
        ExpectNear(child.Position(), c.worldPosition);
        EXPECT_LT(AngleGap(child.EulerAngles().z, c.worldZ), 1e-3f);
        // Back to the root keeping the world place.
        child.SetParent(nullptr, true);
        ExpectNear(child.Position(), c.worldPosition);
        // The second child had taken on its parent's scale of 2, and leaving the parent with the
        // world place kept preserves that.
        ExpectNear(child.LossyScale(), c.worldPositionStays ? Vec3{1, 1, 1} : Vec3{2, 2, 1});
    }
}

TEST_F(TransformTest, SetParentBelowItselfIsRefusedAndChangesNothing) {
    engine::CapturingLogSink sink;
    engine::Transform& root = Make("root");
    engine::Transform& child = Make("child", &root);
    root.SetParent(&child);
    EXPECT_EQ(root.Parent(), nullptr);
    // A refused call must leave both links as they were; a loop between the two would give a walk
    // up the parents no end.
    EXPECT_EQ(child.Parent(), &root);
    EXPECT_TRUE(sink.Contains(engine::LogLevel::Error, "Cannot parent \"root\" below itself"));
}

TEST_F(TransformTest, RotateAroundTurnsPositionAndRotationAboutAWorldPoint) {
    struct Case {
        Vec3 axis;
        float degrees;
        Vec3 position;
        float z;
    };
    // The start (2,0,0) lies one unit to the right of the pivot (1,0,0), so a turn of 90 puts it
    // one unit above, at (1,1,0). Reversing the axis equals negating the angle.
    const Case cases[] = {
        {{0, 0, 1}, 90, {1, 1, 0}, 90},    {{0, 0, 1}, -90, {1, -1, 0}, 270},
        {{0, 0, -1}, 90, {1, -1, 0}, 270}, {{0, 0, 1}, 180, {0, 0, 0}, 180},
        {{0, 0, 1}, 450, {1, 1, 0}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        engine::Transform& t = Make("t");
        t.SetPosition({2, 0, 0});
        t.RotateAround({1, 0, 0}, c.axis, c.degrees);
        ExpectNear(t.Position(), c.position);
        EXPECT_LT(AngleGap(t.EulerAngles().z, c.z), 1e-3f);
    }
}

TEST_F(TransformTest, LocalEulerZReadsBackInZeroTo360) {
    struct Case {
        float set;
        float expected;
    };
    // Tiny negative angles test the upper bound: in float, 360 - 1e-6 rounds to exactly 360, which
    // is outside the range, so 0 is expected. AngleGap treats 0 and 360 as equal, hence the
    // separate range checks below.
    const Case cases[] = {{-90, 270},  {450, 90},           {360, 0},    {720, 0},  {-360, 0}, {180, 180},
                          {-180, 180}, {-1e-4f, 359.9999f}, {-1e-6f, 0}, {1e-6f, 0}};
    engine::Transform& t = Make("t");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        t.SetLocalEulerAngles({0, 0, c.set});
        const float z = t.LocalEulerAngles().z;
        EXPECT_GE(z, 0.0f);
        EXPECT_LT(z, 360.0f);
        EXPECT_LT(AngleGap(z, c.expected), 1e-3f);
    }
}

TEST_F(TransformTest, SiblingIndexOperationsReorderChildrenAndRoots) {
    engine::Transform& parent = Make("parent");
    for (const char* name : {"a", "b", "c", "d"})
        Make(name, &parent);
    auto child = [&](const char* name) { return parent.Find(name); };
    struct Case {
        const char* name;
        std::function<void()> op;
        std::vector<std::string> order;
    };
    // The cases build on one another, so their sequence matters. The index counts after the child
    // is taken out: from a, c, b, d, moving c to 2 leaves a, b, d and inserts it before d.
    const Case cases[] = {
        {"c to index 0", [&] { child("c")->SetSiblingIndex(0); }, {"c", "a", "b", "d"}},
        {"a to last", [&] { child("a")->SetAsLastSibling(); }, {"c", "b", "d", "a"}},
        {"a to first", [&] { child("a")->SetAsFirstSibling(); }, {"a", "c", "b", "d"}},
        {"b to index 2", [&] { child("b")->SetSiblingIndex(2); }, {"a", "c", "b", "d"}},
        {"c to index 2", [&] { child("c")->SetSiblingIndex(2); }, {"a", "b", "c", "d"}},
        {"index past the end clamps", [&] { child("a")->SetSiblingIndex(99); }, {"b", "c", "d", "a"}},
        {"negative index clamps", [&] { child("d")->SetSiblingIndex(-3); }, {"d", "b", "c", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.op();
        EXPECT_EQ(Names(parent.Children()), c.order);
        for (int i = 0; i < parent.ChildCount(); ++i)
            EXPECT_EQ(parent.GetChild(i)->SiblingIndex(), i);
    }
    EXPECT_EQ(parent.GetChild(4), nullptr);

    engine::Transform& second = Make("second");
    second.SetAsFirstSibling();
    EXPECT_EQ(Names(scene.RootTransforms()), (std::vector<std::string>{"second", "parent"}));
    EXPECT_EQ(parent.SiblingIndex(), 1);
}

} // namespace
