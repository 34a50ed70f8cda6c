#pragma once
// One thing the player did, as the host reports it to Input: a pointer (mouse or finger) pressed,
// moved, released or gone from the window, a key pressed or released, or the window losing
// focus. Positions are screen pixels (the game area's drawable pixels), origin bottom-left, y up.

#include "engine/core/Math.h"
#include "engine/input/Key.h"

#include <cstdint>

namespace engine {

enum class PointerKind { Mouse, Touch };

// Which pointer an event is about: the mouse, or one finger of a touch screen.
struct PointerId {
    PointerKind kind = PointerKind::Mouse;
    std::int64_t finger = 0;
    constexpr bool operator==(const PointerId&) const = default;

    static constexpr PointerId Mouse() { return {PointerKind::Mouse, 0}; }
    static constexpr PointerId Finger(std::int64_t finger) { return {PointerKind::Touch, finger}; }
};

struct InputEvent {
    enum class Type { PointerDown, PointerUp, PointerMove, PointerLeave, KeyDown, KeyUp, FocusLost };

    Type type = Type::PointerMove;
    PointerId pointer;     // pointer events
    Vec2 position;         // pointer events except PointerLeave
    Key key = Key::Escape; // key events

    static InputEvent PointerDown(Vec2 position, PointerId pointer = PointerId::Mouse()) {
        return {Type::PointerDown, pointer, position};
    }
    static InputEvent PointerUp(Vec2 position, PointerId pointer = PointerId::Mouse()) {
        return {Type::PointerUp, pointer, position};
    }
    static InputEvent PointerMove(Vec2 position, PointerId pointer = PointerId::Mouse()) {
        return {Type::PointerMove, pointer, position};
    }
    static InputEvent PointerLeave() { return {Type::PointerLeave, PointerId::Mouse(), {}}; }
    static InputEvent KeyDown(Key key) { return {Type::KeyDown, {}, {}, key}; }
    static InputEvent KeyUp(Key key) { return {Type::KeyUp, {}, {}, key}; }
    static InputEvent FocusLost() { return {Type::FocusLost, {}, {}}; }
};

} // namespace engine
