/*
 * Runs a component's routine, with a second one awaited inside it, through two scene steps and
 * checks by an ordered log when the parts resume.
 */
#include "engine/core/Component.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Mover : engine::Component {
    std::vector<std::string>* log;
    explicit Mover(std::vector<std::string>* l) : log(l) {}
    engine::Routine Inner() {
        log->push_back("inner1");
        co_await engine::NextFrame{};
        log->push_back("inner2");
    }
    engine::Routine Run() {
        log->push_back("a");
        co_await engine::NextFrame{};
        log->push_back("b");
        co_await Inner();
        log->push_back("c");
        co_await engine::EndOfFrame{};
        log->push_back("d");
    }
};
} // namespace

TEST(SceneSmoke, StepsAFrame) {
    engine::Scene scene;
    std::vector<std::string> log;
    auto& go = scene.CreateGameObject("a");
    auto& m = go.AddComponent<Mover>(&log);
    // The routine runs at once up to its first wait, so "a" is logged before any Step.
    m.StartRoutine(m.Run());
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    scene.Step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "inner1"}));
    scene.Step(0.016f);
    // When Inner ends, Run continues in the same step, and its EndOfFrame wait also finishes
    // within that step.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "inner1", "inner2", "c", "d"}));
    EXPECT_EQ(scene.Routines().Count(), 0u);
}
