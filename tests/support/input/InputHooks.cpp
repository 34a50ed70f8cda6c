/*
 * Starts the input's new frame whenever the scene samples input.
 */
#include "support/input/InputHooks.h"

#include "engine/input/Input.h"

namespace decant::test {

void InputHooks::SampleInput(engine::Scene& /*scene*/) {
    _input->BeginFrame();
}

} // namespace decant::test
