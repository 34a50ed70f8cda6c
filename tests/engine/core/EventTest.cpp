/*
 * Checks what a raise does when a callback changes the event it is running in, and that callbacks
 * are skipped once their owner is destroyed. Subscribers feeds three callbacks into one call log,
 * and each table case runs its action inside the first callback. Comparing that raise with a
 * second one separates what takes effect at once from what waits for the next raise. The last test
 * checks skipping and removal on an EventList.
 */
#include "engine/core/Event.h"

#include "engine/core/Scene.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Three subscribers a, b, c in that order; a and c have owners, b has none. a's callback runs the
// case's action during the first raise only.
struct Subscribers {
    // Has to stay above the owners, which are made from it while the members are initialised.
    engine::Scene scene;
    engine::GameObject& ownerA = scene.CreateGameObject("a");
    engine::GameObject& ownerC = scene.CreateGameObject("c");
    engine::Event<int> event;
    Calls calls;
    engine::SubscriptionToken a{}, b{}, c{};
    std::function<void(Subscribers&)> action;
    int raises = 0;

    explicit Subscribers(std::function<void(Subscribers&)> act) : action(std::move(act)) {
        // The callbacks keep a pointer to this object, so it must not be copied or moved once
        // constructed.
        a = event.Subscribe(ownerA, [this](int v) {
            calls.push_back("a" + std::to_string(v));
            // The count goes up before the action runs. In the case where a raises again, the
            // nested call then sees 1 and only logs a9; otherwise it would recurse without end.
            if (raises++ == 0 && action) action(*this);
        });
        b = event.Subscribe([this](int v) { calls.push_back("b" + std::to_string(v)); });
        c = event.Subscribe(ownerC, [this](int v) { calls.push_back("c" + std::to_string(v)); });
    }
};

TEST(Event, RaisingOverTheListAsItWasWhenRaisingBegan) {
    struct Case {
        const char* name;
        std::function<void(Subscribers&)> action;
        Calls first;
        Calls second;
    };
    // Unsubscribing, clearing and subscribing show only in the second raise: with c unsubscribed,
    // the first still logs c1. A destroyed owner counts at once, so c1 is then missing from the
    // first raise, while b, which has no owner, is never affected.
    const Case cases[] = {
        {"nothing", nullptr, {"a1", "b1", "c1"}, {"a2", "b2", "c2"}},
        {"a unsubscribes itself",
         [](Subscribers& s) { s.event.Unsubscribe(s.a); },
         {"a1", "b1", "c1"},
         {"b2", "c2"}},
        {"a unsubscribes a later one",
         [](Subscribers& s) { s.event.Unsubscribe(s.c); },
         {"a1", "b1", "c1"},
         {"a2", "b2"}},
        {"a clears the event", [](Subscribers& s) { s.event.Clear(); }, {"a1", "b1", "c1"}, {}},
        {"a subscribes d",
         [](Subscribers& s) {
             s.event.Subscribe([&s](int v) { s.calls.push_back("d" + std::to_string(v)); });
         },
         {"a1", "b1", "c1"},
         {"a2", "b2", "c2", "d2"}},
        {"a destroys the owner of a later one",
         [](Subscribers& s) { s.scene.Destroy(s.ownerC); },
         {"a1", "b1"},
         {"a2", "b2"}},
        {"a destroys its own owner",
         [](Subscribers& s) { s.scene.Destroy(s.ownerA); },
         {"a1", "b1", "c1"},
         {"b2", "c2"}},
        {"a raises again",
         [](Subscribers& s) { s.event.Raise(9); },
         {"a1", "a9", "b9", "c9", "b1", "c1"},
         {"a2", "b2", "c2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Subscribers s(c.action);
        s.event.Raise(1);
        EXPECT_EQ(s.calls, c.first);
        s.calls.clear();
        s.event.Raise(2);
        EXPECT_EQ(s.calls, c.second);
    }
}

TEST(Event, CallbackOfAnOwnerDestroyedAndFreedIsSkipped) {
    engine::Event<> event;
    int calls = 0;
    {
        engine::Scene scene;
        event.Subscribe(scene.CreateGameObject("owner"), [&] { ++calls; });
    }
    event.Raise();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(event.Count(), 1u); // still listed; it is only skipped
}

TEST(Event, RaiseWhileStopsBeforeTheFirstCallbackItIsToldNotToCall) {
    Subscribers s(nullptr);
    // The condition is asked before each callback: with 0 and 1 calls logged a and b may run, with
    // 2 it stops before c.
    s.event.RaiseWhile([&s] { return s.calls.size() < 2; }, 1);
    EXPECT_EQ(s.calls, (Calls{"a1", "b1"}));
}

TEST(EventList, ListWithoutListenersIsSkipped) {
    engine::Scene scene;
    engine::EventList<int> list;
    EXPECT_FALSE(list.HasListeners());
    list.Invoke(1); // nothing to call, nothing happens

    std::vector<int> got;
    const auto token = list.AddListener([&](int v) { got.push_back(v); });
    list.AddListener(scene.CreateGameObject("gone"), [&](int v) { got.push_back(-v); });
    EXPECT_TRUE(list.HasListeners());
    // No step follows, so the object is not yet freed; its listener has to be skipped from the
    // moment of Destroy, or -2 would appear in got.
    scene.Destroy(*scene.FindRoot("gone"));
    list.Invoke(2);
    EXPECT_EQ(got, (std::vector<int>{2}));

    list.RemoveListener(token);
    list.RemoveAllListeners();
    EXPECT_FALSE(list.HasListeners());
    list.Invoke(3);
    EXPECT_EQ(got, (std::vector<int>{2}));
}

} // namespace
