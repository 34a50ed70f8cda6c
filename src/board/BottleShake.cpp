#include "board/BottleShake.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <numbers>

namespace decant {

float BottleShake::OffsetAt(float elapsed) {
    if (elapsed <= 0.0f || elapsed >= kDuration) return 0.0f;
    const float progress = elapsed / kDuration;
    const float swing = std::sin(2.0f * std::numbers::pi_v<float> * kCycles * progress);
    return kAmplitude * swing * (1.0f - progress);
}

void BottleShake::Play() {
    _shaking = true;
    _elapsed = 0.0f;
}

void BottleShake::Update() {
    TakeOffset();
    if (!_shaking) return;
    _elapsed += time().deltaTime;
    if (_elapsed >= kDuration) _shaking = false;
}

void BottleShake::LateUpdate() {
    if (!_shaking) return;
    const float offset = OffsetAt(_elapsed);
    if (offset == 0.0f) return;
    engine::Transform& t = transform();
    _restingAt = t.LocalPosition();
    t.SetLocalPosition(_restingAt + engine::Vec3{offset, 0.0f, 0.0f});
    _applied = true;
    _offset = offset;
    _placedAt = t.LocalPosition();
}

void BottleShake::OnDisable() {
    TakeOffset();
    _shaking = false;
}

void BottleShake::TakeOffset() {
    if (!_applied) return;
    _applied = false;
    engine::Transform& t = transform();
    // Placed anew since: that place is where the bottle belongs, without the old offset.
    if (t.LocalPosition() != _placedAt) return;
    // The place itself, not place + offset - offset, which floats need not give back exactly.
    t.SetLocalPosition(_restingAt);
}

} // namespace decant
