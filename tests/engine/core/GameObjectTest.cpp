/*
 * Checks how components are looked up on one object and through its children, and which layers an
 * object accepts. The fixture builds the same small tree anew for each test, with one disabled
 * component, one inactive branch and one destroyed component. The lookups are then compared with
 * the tags found, so both the choice of components and the order of the visit are tested.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class Tag : public engine::Component {
public:
    explicit Tag(std::string t) : tag(std::move(t)) {}
    std::string tag;
};
class OtherTag : public Tag {
public:
    using Tag::Tag;
};

// Keeps the order of the list, so comparing the result checks the visiting order too.
std::vector<std::string> Tags(const std::vector<Tag*>& tags) {
    std::vector<std::string> out;
    for (const Tag* t : tags)
        out.push_back(t->tag);
    return out;
}

// root [r]
//   a [a1, a2(disabled)]
//     ax [ax]
//   b (inactive) [b]
//     by [by]
//   c [c, gone(destroyed)]
// with c made before b and a, then moved, so sibling order differs from creation order.
class GameObjectTest : public ::testing::Test {
protected:
    GameObjectTest() {
        root.AddComponent<Tag>("r");
        auto& c = scene.CreateGameObject("c", &root.transform());
        auto& b = scene.CreateGameObject("b", &root.transform());
        auto& a = scene.CreateGameObject("a", &root.transform());
        // The children start as c, b, a; moving a to the front gives a, c, b, and moving c to the
        // back gives a, b, c.
        a.transform().SetAsFirstSibling();
        c.transform().SetAsLastSibling();
        a.AddComponent<Tag>("a1");
        // Disabled only as a component, on an active object, so lookups still return it.
        a.AddComponent<OtherTag>("a2").SetEnabled(false);
        scene.CreateGameObject("ax", &a.transform()).AddComponent<Tag>("ax");
        b.AddComponent<Tag>("b");
        scene.CreateGameObject("by", &b.transform()).AddComponent<Tag>("by");
        b.SetActive(false);
        c.AddComponent<Tag>("c");
        // The fixture takes no step after this, so lookups have to leave out a component that is
        // destroyed but not yet freed.
        scene.Destroy(c.AddComponent<Tag>("gone"));
    }

    // Has to stay above root, whose initialiser uses it. Both are ready before the constructor
    // body runs.
    engine::Scene scene;
    engine::GameObject& root = scene.CreateGameObject("root");
};

TEST_F(GameObjectTest, GetComponentsInChildrenIsDepthFirstInSiblingOrder) {
    EXPECT_EQ(Tags(root.GetComponentsInChildren<Tag>()),
              (std::vector<std::string>{"r", "a1", "a2", "ax", "c"}));
    EXPECT_EQ(Tags(root.GetComponentsInChildren<Tag>(true)),
              (std::vector<std::string>{"r", "a1", "a2", "ax", "b", "by", "c"}));
    const auto others = root.GetComponentsInChildren<OtherTag>(); // by kind, including subclasses only
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0]->tag, "a2");
}

TEST_F(GameObjectTest, InactiveObjectsAreSkippedUnlessAskedFor) {
    engine::GameObject& b = root.transform().Find("b")->gameObject();
    // The object asked is inactive itself, so neither its own component nor that of by below it is
    // returned.
    EXPECT_TRUE(b.GetComponentsInChildren<Tag>().empty());
    EXPECT_EQ(b.GetComponentInChildren<Tag>(), nullptr);
    EXPECT_EQ(b.GetComponentInChildren<Tag>(true)->tag, "b");
    root.SetActive(false);
    EXPECT_TRUE(root.GetComponentsInChildren<Tag>().empty());
    // The seven are r, a1, a2, ax, b, by and c: asking for inactive objects does not bring back
    // the destroyed one.
    EXPECT_EQ(root.GetComponentsInChildren<Tag>(true).size(), 7u);
}

TEST_F(GameObjectTest, GetComponentFindsTheFirstOfAKindAndSkipsDestroyedOnes) {
    engine::GameObject& a = root.transform().Find("a")->gameObject();
    EXPECT_EQ(a.GetComponent<Tag>()->tag, "a1");
    EXPECT_EQ(a.GetComponent<OtherTag>()->tag, "a2");
    EXPECT_EQ(a.GetComponents<Tag>().size(), 2u);
    engine::GameObject& c = root.transform().Find("c")->gameObject();
    EXPECT_EQ(c.GetComponents<Tag>().size(), 1u);
    // The other Tag on c was destroyed by the fixture, so this removes the last one, and null is
    // expected without a step between.
    scene.Destroy(*c.GetComponent<Tag>());
    EXPECT_EQ(c.GetComponent<Tag>(), nullptr);
}

TEST_F(GameObjectTest, LayerOutside0To31IsRefusedAndKept) {
    engine::CapturingLogSink sink;
    root.SetLayer(5);
    // The nearest values outside the range on either side.
    for (int bad : {-1, 32}) {
        root.SetLayer(bad);
        EXPECT_EQ(root.Layer(), 5);
        EXPECT_TRUE(sink.Contains(engine::LogLevel::Error,
                                  "Layer " + std::to_string(bad) + " is outside 0..31; kept 5"));
    }
    root.SetLayer(31);
    EXPECT_EQ(root.Layer(), 31);
}

} // namespace
