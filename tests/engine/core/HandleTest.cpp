/*
 * Checks that a handle tells three states apart: a live target, a destroyed target and no target
 * at all. Get answers null for the last two, and IsGone is true only for the destroyed one.
 */
#include "engine/core/Handle.h"

#include "engine/core/Scene.h"

#include <gtest/gtest.h>

namespace {

class Part : public engine::Component {};
class Special : public Part {};

TEST(Handle, AnswersGoneFromTheMomentItsTargetIsDestroyed) {
    engine::Scene scene;
    auto& go = scene.CreateGameObject("a");
    Special& special = go.AddComponent<Special>();
    const engine::Handle<Special> handle(special);
    const engine::Handle<Part> base = handle; // converts to a base
    EXPECT_EQ(handle.Get(), &special);
    EXPECT_EQ(base.Get(), &special);
    EXPECT_TRUE(handle == &special);
    EXPECT_FALSE(handle.IsGone());

    // Only the object is named, but its components go with it, so both handles to the component
    // change their answer.
    scene.Destroy(go);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_FALSE(base);
    EXPECT_TRUE(handle.IsGone());
    scene.Step(0.1f); // freed: the handle still answers
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_TRUE(base.IsGone());
}

TEST(Handle, EmptyAndResetHandlesAreNullButNotGone) {
    engine::Scene scene;
    Part& part = scene.CreateGameObject("a").AddComponent<Part>();
    const engine::Handle<Part> empty;
    const engine::Handle<Part> null = nullptr;
    engine::Handle<Part> reset(part);
    reset.Reset();
    // The cast makes all three pointers the same type, which a braced list in a range-based for
    // needs; reset is not const like the others.
    for (const auto* h : {&empty, &null, static_cast<const engine::Handle<Part>*>(&reset)}) {
        EXPECT_EQ(h->Get(), nullptr);
        EXPECT_FALSE(h->IsGone());
        EXPECT_FALSE(*h);
    }
}

} // namespace
