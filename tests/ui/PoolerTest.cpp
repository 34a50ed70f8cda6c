// Pooler: copies are reused only once they have switched themselves off, per template.

#include "ui/Pooler.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "ui/ObjPooler.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using decant::ObjPooler;
using decant::ObjPoolerStatus;
using decant::Pooler;

// Adds nothing to ObjPooler; it gives the templates and GetObj a concrete component class to
// create and look for.
class PooledMessage : public ObjPooler {};

// The builder copies name and active, so it stays usable after this function returns. Two calls
// with the same name still make two separate templates, which is what toast and lookAlike rely on.
engine::PrefabOf<PooledMessage> MessageTemplate(const std::string& name, bool active = true) {
    return engine::PrefabOf<PooledMessage>(
        name, [name, active](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
            auto& root = scene.CreateGameObject(name, parent);
            root.AddComponent<PooledMessage>();
            root.SetActive(active);
            return root;
        });
}

class PoolerTest : public ::testing::Test {
protected:
    PooledMessage* Get(const engine::Prefab* prefab, engine::Transform* parent = nullptr) {
        return pooler.GetObj<PooledMessage>(scene, prefab, parent);
    }

    // Members are destroyed in reverse order, so the templates and the pooler go before the scene
    // in which the copies were made.
    engine::Scene scene;
    Pooler pooler;
    engine::PrefabOf<PooledMessage> toast = MessageTemplate("Toast");
    engine::PrefabOf<PooledMessage> lookAlike = MessageTemplate("Toast");
};

TEST_F(PoolerTest, ACopyIsReusedOnlyAfterItSwitchedItselfOff) {
    PooledMessage* first = Get(&toast);
    ASSERT_NE(first, nullptr);
    // A new copy reports DontKnow until its own Active or Inactive is called, and the pool counts
    // that as taken.
    EXPECT_EQ(first->PoolerStatus(), ObjPoolerStatus::DontKnow);
    PooledMessage* second = Get(&toast);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "a fresh DontKnow copy is never handed out again";

    first->Active();
    EXPECT_EQ(first->PoolerStatus(), ObjPoolerStatus::Active);
    EXPECT_TRUE(first->gameObject().ActiveSelf());
    // With both earlier copies taken, this request makes a third one, which is why the count below
    // is 3.
    EXPECT_NE(Get(&toast), first) << "an active copy is not free";

    first->Inactive();
    EXPECT_EQ(first->PoolerStatus(), ObjPoolerStatus::Inactive);
    EXPECT_FALSE(first->gameObject().ActiveSelf());
    PooledMessage* reused = Get(&toast);
    EXPECT_EQ(reused, first);
    EXPECT_EQ(reused->PoolerStatus(), ObjPoolerStatus::Inactive) << "handed out unchanged";
    EXPECT_FALSE(reused->gameObject().ActiveSelf()) << "the pool never switches copies on";
    // The first, the second and the one made while the first was active; handing out the first
    // again added none.
    EXPECT_EQ(pooler.GetPooler(toast.Id()).Count(), 3u);

    reused->Active();
    EXPECT_EQ(reused->PoolerStatus(), ObjPoolerStatus::Active);
}

TEST_F(PoolerTest, TheFirstFreeCopyInTheOrderMadeWins) {
    std::vector<PooledMessage*> copies;
    for (int i = 0; i < 3; ++i) {
        copies.push_back(Get(&toast));
        copies.back()->Active();
    }
    // Switched off in the order 2, 1, so a pool that went by the time of release would hand out
    // copies[2].
    copies[2]->Inactive();
    copies[1]->Inactive();
    EXPECT_EQ(Get(&toast), copies[1]);
}

TEST_F(PoolerTest, TemplatesNeverShareCopiesEvenWhenTheyLookAlike) {
    PooledMessage* a = Get(&toast);
    // The first copy is free when the look-alike is asked for, so a pool keyed by name would
    // wrongly find it.
    a->Inactive();
    PooledMessage* b = Get(&lookAlike);
    EXPECT_NE(a, b);
    EXPECT_EQ(Get(&toast), a);
    EXPECT_EQ(pooler.GetPooler(toast.Id()).Count(), 1u);
    EXPECT_EQ(pooler.GetPooler(lookAlike.Id()).Count(), 1u);
}

TEST_F(PoolerTest, CopiesStartAtTheTopAndMoveBelowTheParentKeepingTheirPlace) {
    auto& parent = scene.CreateGameObject("canvas");
    // The parent stands away from the origin, so that keeping the world position and keeping the
    // local one give different results. The copy at (2, 2, 0) would land at (7, 3, 0) if its local
    // position were kept.
    parent.transform().SetPosition({5, 1, 0});
    const auto hidden = MessageTemplate("Hidden", false);

    PooledMessage* loose = Get(&hidden);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->transform().Parent(), nullptr);
    EXPECT_FALSE(loose->gameObject().ActiveSelf()) << "active or not as the template is";

    loose->transform().SetPosition({2, 2, 0});
    // Frees the copy, so that the next request takes this same one and has to move it below the
    // parent.
    loose->Inactive();
    PooledMessage* placed = Get(&hidden, &parent.transform());
    ASSERT_EQ(placed, loose);
    EXPECT_EQ(placed->transform().Parent(), &parent.transform());
    EXPECT_EQ(placed->transform().Position(), (engine::Vec3{2, 2, 0}));
}

TEST_F(PoolerTest, InActiveAllSwitchesOffEveryCopyNotAlreadyOff) {
    // Left at DontKnow on purpose: InActiveAll has to switch it off too, not only the copies that
    // are Active.
    PooledMessage* fresh = Get(&toast);
    PooledMessage* shown = Get(&toast);
    shown->Active();
    PooledMessage* other = Get(&lookAlike);
    other->Active();
    PooledMessage* off = Get(&lookAlike);
    off->Inactive();

    pooler.InActiveAll();
    for (PooledMessage* m : {fresh, shown, other, off}) {
        EXPECT_EQ(m->PoolerStatus(), ObjPoolerStatus::Inactive);
        EXPECT_FALSE(m->gameObject().ActiveSelf());
    }
    // Both copies of this template are free now, and the one made first is handed out.
    EXPECT_EQ(Get(&toast), fresh);
}

TEST_F(PoolerTest, UnsetOrUnpoolableTemplatesGiveNothing) {
    engine::CapturingLogSink log;
    EXPECT_EQ(Get(nullptr), nullptr);
    // An unset template is quietly accepted, unlike the one without a poolable component below,
    // which logs an error.
    EXPECT_TRUE(log.Lines().empty());

    const engine::Prefab plain("Plain",
                               [](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
                                   return s.CreateGameObject("Plain", parent);
                               });
    const std::size_t before = scene.ObjectCount();
    EXPECT_EQ(Get(&plain), nullptr);
    EXPECT_EQ(scene.ObjectCount(), before + 1) << "the copy is made, but nothing in it can be pooled";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Template \"Plain\" has no poolable component"));
    EXPECT_EQ(pooler.GetPooler(plain.Id()).Count(), 0u);
}

TEST_F(PoolerTest, ACopyDestroyedElsewhereIsNeverHandedOut) {
    PooledMessage* doomed = Get(&toast);
    doomed->Inactive();
    scene.Destroy(doomed->gameObject());
    // The step lets the scene carry out the destruction; doomed must not be used after it.
    scene.Step(0.1f);
    PooledMessage* next = Get(&toast);
    ASSERT_NE(next, nullptr);
    // Checks that the copy is alive instead of comparing pointers, since a new object may be given
    // the address of the old one.
    EXPECT_TRUE(next->IsAlive());
    // Only the new copy is counted, so the destroyed one has left the pool's list.
    EXPECT_EQ(pooler.GetPooler(toast.Id()).Count(), 1u);
}

} // namespace
