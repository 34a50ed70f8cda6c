/*
 * Turns pointer presses and releases into taps on an axis-aligned rectangle, with one flag
 * carrying the press across frames.
 */
#include "core/TouchArea.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"

#include <cmath>

namespace decant {

bool TouchArea::ContainsWorldPoint(engine::Vec3 world) const {
    const engine::Vec3 scale = transform().LocalScale();
    const engine::Vec3 position = transform().Position();
    const float centerX = position.x + offset.x * scale.x;
    const float centerY = position.y + offset.y * scale.y;
    // The absolute value keeps a mirrored object tappable: width 2 at scale -3 gives a half width
    // of 3.
    const float halfWidth = std::abs(size.x * scale.x) / 2.0f;
    const float halfHeight = std::abs(size.y * scale.y) / 2.0f;
    return std::abs(world.x - centerX) < halfWidth && std::abs(world.y - centerY) < halfHeight;
}

void TouchArea::Update() {
    if (!input)
        return;
    if (input->PointerDownThisFrame() && ContainsWorldPoint(input->PointerWorldPosition()))
        _pressing = true;
    if (!_pressing || !input->PointerUpThisFrame())
        return;
    // Cleared before the hit test, so a release outside ends the press too.
    _pressing = false;
    if (ContainsWorldPoint(input->PointerWorldPosition()))
        Tap();
}

} // namespace decant
