#pragma once
// The player's input as the game sees it during one frame: the primary pointer (mouse, or the
// first finger on a touch screen) and the keys, each down this frame / held / up this frame.
//
// Rules callers rely on:
// - The host queues events at any time between frames (Enqueue) and calls BeginFrame() once at
//   the start of each frame, before any Update; the queue is applied then and the answers stay
//   fixed for the rest of the frame.
// - A press and release within one frame gives both "down" and "up" in that frame (held is then
//   false). A second press (or release) of the same pointer or key in the same frame waits for the
//   next frame, with every event after it, so fast double taps are never merged.
// - The primary pointer is the one that went down first; other fingers are ignored until it is up.
// - A pointer that leaves the window, or focus that is lost, ends the press with an "up" and
//   releases every held key, so nothing stays stuck down.
// Main thread only. Owned by the host; there is no global instance.

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Key.h"

#include <array>
#include <cstddef>
#include <deque>
#include <functional>

namespace engine {

class Input {
public:
    // Converts a screen position to the world, normally through the main camera.
    using ScreenToWorld = std::function<Vec3(Vec2 screenPosition)>;

    void Enqueue(const InputEvent& event);
    void BeginFrame();
    std::size_t PendingEventCount() const { return _queue.size(); }

    bool PointerDownThisFrame() const { return _pointer.down; }
    bool PointerHeld() const { return _pointer.held; }
    bool PointerUpThisFrame() const { return _pointer.up; }
    // Screen pixels (the game area's drawable pixels), origin bottom-left; the last known position,
    // kept after release.
    Vec2 PointerScreenPosition() const { return _position; }
    // Through the installed converter; without one, the screen position at z = 0.
    Vec3 PointerWorldPosition() const;
    // Whether the pointer of the last press or move is over the window (a mouse that left is not).
    bool PointerInWindow() const { return _inWindow; }
    // The kind of pointer that moved or pressed last.
    PointerKind LastPointerKind() const { return _primary.kind; }

    bool KeyDownThisFrame(Key key) const { return KeyState(key).down; }
    bool KeyHeld(Key key) const { return KeyState(key).held; }
    bool KeyUpThisFrame(Key key) const { return KeyState(key).up; }

    void SetScreenToWorld(ScreenToWorld converter) { _screenToWorld = std::move(converter); }

private:
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
    };

    // Each returns false when the event must wait for the next frame.
    bool Apply(const InputEvent& event);
    bool ApplyPointerDown(const InputEvent& event);
    bool ApplyPointerUp(const InputEvent& event);
    void ApplyPointerMove(const InputEvent& event);
    bool ApplyKeyDown(Key key);
    bool ApplyKeyUp(Key key);
    bool ReleaseAll(bool releaseKeys);
    const ButtonState& KeyState(Key key) const;
    ButtonState* MutableKeyState(Key key);

    std::deque<InputEvent> _queue;
    ButtonState _pointer;
    PointerId _primary = PointerId::Mouse();
    Vec2 _position;
    bool _inWindow = false;
    std::array<ButtonState, kKeyCount> _keys{};
    ScreenToWorld _screenToWorld;
};

} // namespace engine
