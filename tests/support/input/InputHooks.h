#pragma once
// Frame hooks for a headless scene that apply the queued input at the start of each frame, as the
// host does, so a test's queued pointer events reach the components in that frame's Update.

#include "engine/core/Scene.h"

namespace engine {
class Input;
} // namespace engine

namespace decant::test {

class InputHooks : public engine::FrameHooks {
public:
    // The input is observed; it must outlive the scene's use of these hooks.
    explicit InputHooks(engine::Input& input) : _input(&input) {}
    void SampleInput(engine::Scene& scene) override;

private:
    engine::Input* _input;
};

} // namespace decant::test
