/*
 * Checks that the copies made from a prefab share no state, and how they are named, parented and
 * identified. BuildBottle supplies a two-object tree whose component points at its own child, so a
 * copy that shared a child, a list or a position with another would be noticed. The typed prefab
 * hands back the component, the untyped one the root object.
 */
#include "engine/core/Prefab.h"

#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class Bottle : public engine::Component {
public:
    std::vector<int> layers{1, 2};
    // Points into the same tree as its component, as the builder sets it to the child just made.
    engine::Transform* liquid = nullptr;
};

engine::GameObject& BuildBottle(engine::Scene& scene, engine::Transform* parent) {
    auto& root = scene.CreateGameObject("Bottle", parent);
    auto& liquid = scene.CreateGameObject("Liquid", &root.transform());
    // Differs from the default position, so a liquid that was never set up cannot pass for an
    // untouched one.
    liquid.transform().SetLocalPosition({0, 1, 0});
    root.AddComponent<Bottle>().liquid = &liquid.transform();
    return root;
}

TEST(Prefab, EachCopyIsIndependentAndNamedAfterThePrefab) {
    engine::Scene scene;
    const engine::PrefabOf<Bottle> prefab("Bottle", BuildBottle);
    auto& holder = scene.CreateGameObject("holder");
    Bottle& first = scene.Instantiate(prefab, &holder.transform());
    Bottle& second = scene.Instantiate(prefab, &holder.transform());

    // Changes a list, the root's position, the child's position and the child's name in one copy;
    // the other has to keep the built values.
    first.layers.push_back(3);
    first.transform().SetLocalPosition({5, 0, 0});
    first.liquid->SetLocalPosition({0, 9, 0});
    first.liquid->gameObject().SetName("Spilled");
    EXPECT_EQ(second.layers, (std::vector<int>{1, 2}));
    EXPECT_EQ(second.transform().LocalPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(second.liquid->LocalPosition(), (engine::Vec3{0, 1, 0}));
    EXPECT_EQ(second.liquid->gameObject().Name(), "Liquid");
    EXPECT_NE(first.liquid, second.liquid);

    EXPECT_EQ(first.gameObject().Name(), "Bottle(Clone)");
    EXPECT_EQ(first.Name(), "Bottle(Clone)"); // components carry their object's name
    EXPECT_NE(first.gameObject().InstanceId(), second.gameObject().InstanceId());
    EXPECT_EQ(first.transform().Parent(), &holder.transform());
    EXPECT_EQ(holder.transform().ChildCount(), 2);
}

TEST(Prefab, UntypedInstantiateReturnsTheRootAndTheCallerMayRename) {
    engine::Scene scene;
    const engine::Prefab prefab("Bottle", BuildBottle);
    engine::GameObject& copy = scene.Instantiate(prefab);
    EXPECT_NE(copy.GetComponent<Bottle>(), nullptr);
    EXPECT_EQ(copy.transform().Parent(), nullptr);
    copy.SetName("Bottle 3");
    EXPECT_EQ(scene.FindRoot("Bottle 3"), &copy);
}

TEST(Prefab, IdIsTheInstanceIdAndDiffersBetweenPrefabs) {
    const engine::Prefab a("A", BuildBottle);
    // Has the same name and builder as the first, so the ids can differ only because the prefabs
    // are separate objects.
    const engine::Prefab b("A", BuildBottle);
    EXPECT_EQ(a.Id(), a.InstanceId());
    EXPECT_NE(a.Id(), b.Id());
}

} // namespace
