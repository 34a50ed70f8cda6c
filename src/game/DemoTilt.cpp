/*
 * Swings the object from upright to its set angle and back without end; Rock orders the turns and
 * pauses, and Turn eases each one frame by frame.
 */
#include "game/DemoTilt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <cmath>

namespace decant {

engine::Routine DemoTilt::Rock() {
    while (true) {
        co_await Turn(0.0f, _degrees);
        co_await engine::WaitSeconds{0.4f};
        co_await Turn(_degrees, 0.0f);
        co_await engine::WaitSeconds{0.8f};
    }
}

engine::Routine DemoTilt::Turn(float fromDegrees, float toDegrees) {
    float elapsed = 0.0f;
    while (elapsed < _seconds) {
        co_await engine::NextFrame{};
        elapsed += time().deltaTime;
        // Capped at 1 so a long last frame ends exactly on toDegrees.
        const float t = std::min(elapsed / _seconds, 1.0f);
        const float eased = 0.5f - 0.5f * std::cos(t * engine::kPi);
        transform().SetLocalEulerAngles({0.0f, 0.0f, fromDegrees + (toDegrees - fromDegrees) * eased});
    }
}

} // namespace decant
