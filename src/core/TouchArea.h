#pragma once
// A plain tappable rectangle on a scene object, polled from the pointer once per frame: a press
// that starts inside and is released inside is a tap, and raises OnClick. Stands in for the full
// touch rectangle (camera search, interface blocking, drag tolerance) until that exists.
//
// Rules callers rely on:
// - The rectangle is `size` centred at `offset` from the object's world position, both scaled by the
//   object's own local scale; a point exactly on its edge is outside. Rotation is ignored.
// - Press and release in one frame make a tap. A release outside ends the press without a tap.
// - Disabling the component forgets a press that was going on; no tap follows from it.
// - Without an input source nothing is polled; Tap() raises OnClick directly (for wiring and tests).

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Input;
}

namespace decant {

class TouchArea : public engine::Component {
public:
    TouchArea() = default;
    TouchArea(engine::Input* input_, engine::Vec2 size_, engine::Vec2 offset_ = {})
        : input(input_), size(size_), offset(offset_) {}

    bool ContainsWorldPoint(engine::Vec3 world) const;
    void Tap() { OnClick.Raise(); }

    // Raised for every tap.
    engine::Event<> OnClick;

    // The host's pointer, observed; it outlives every scene object.
    engine::Input* input = nullptr;
    // Width and height in the object's local units before scaling.
    engine::Vec2 size;
    // Centre relative to the object's origin, before scaling.
    engine::Vec2 offset;

protected:
    void Update() override;
    void OnEnable() override { _pressing = false; }

private:
    bool _pressing = false;
};

} // namespace decant
