/*
 * Turns queued host events into down, held and up flags for one frame. BeginFrame clears the
 * one-frame flags, then applies events in arrival order until Apply returns false; that event
 * stays at the front and holds back those behind it. A step refuses when the flag it would set is
 * already set this frame, and it must refuse before changing any state, because the same event is
 * applied again next frame.
 */
#include "engine/input/Input.h"

namespace engine {

void Input::Enqueue(const InputEvent& event) {
    _queue.push_back(event);
}

void Input::BeginFrame() {
    _pointer.down = false;
    _pointer.up = false;
    for (ButtonState& key : _keys) {
        key.down = false;
        key.up = false;
    }
    // With down, up, down, up queued, the first pair is applied, the second down stops the loop,
    // and the next frame applies the rest.
    while (!_queue.empty()) {
        if (!Apply(_queue.front())) break;
        _queue.pop_front();
    }
}

Vec3 Input::PointerWorldPosition() const {
    if (_screenToWorld) return _screenToWorld(_position);
    return {_position.x, _position.y, 0.0f};
}

bool Input::Apply(const InputEvent& event) {
    switch (event.type) {
    case InputEvent::Type::PointerDown:
        return ApplyPointerDown(event);
    case InputEvent::Type::PointerUp:
        return ApplyPointerUp(event);
    case InputEvent::Type::PointerMove:
        ApplyPointerMove(event);
        return true;
    case InputEvent::Type::PointerLeave:
        // Leaving ends a mouse press but keeps keys held, unlike FocusLost. A touch is not ended
        // by it.
        if (_primary.kind != PointerKind::Mouse) return true;
        if (!ReleaseAll(false)) return false;
        _inWindow = false;
        return true;
    case InputEvent::Type::KeyDown:
        return ApplyKeyDown(event.key);
    case InputEvent::Type::KeyUp:
        return ApplyKeyUp(event.key);
    case InputEvent::Type::FocusLost:
        return ReleaseAll(true);
    }
    return true;
}

bool Input::ApplyPointerDown(const InputEvent& event) {
    if (_pointer.held) return true; // another finger or a second press without release
    if (_pointer.down) return false;
    _pointer.held = true;
    _pointer.down = true;
    _primary = event.pointer;
    _position = event.position;
    _inWindow = true;
    return true;
}

bool Input::ApplyPointerUp(const InputEvent& event) {
    if (!_pointer.held || !(event.pointer == _primary)) return true;
    // Reached when a press held from an earlier frame gets up, down, up within this one.
    if (_pointer.up) return false;
    _pointer.held = false;
    _pointer.up = true;
    _position = event.position;
    return true;
}

void Input::ApplyPointerMove(const InputEvent& event) {
    // During a press another pointer must not move the position or replace _primary, which
    // ApplyPointerUp compares against.
    if (_pointer.held) {
        if (!(event.pointer == _primary)) return;
    } else if (event.pointer.kind == PointerKind::Touch) {
        return; // a finger that is not down has no position worth following
    }
    _primary = event.pointer;
    _position = event.position;
    _inWindow = true;
}

bool Input::ApplyKeyDown(Key key) {
    ButtonState* state = MutableKeyState(key);
    if (state == nullptr || state->held) return true; // auto-repeat of a held key
    if (state->down) return false;
    state->held = true;
    state->down = true;
    return true;
}

bool Input::ApplyKeyUp(Key key) {
    ButtonState* state = MutableKeyState(key);
    // Also covers the real release that arrives after ReleaseAll has already let the key go.
    if (state == nullptr || !state->held) return true;
    if (state->up) return false;
    state->held = false;
    state->up = true;
    return true;
}

bool Input::ReleaseAll(bool releaseKeys) {
    // All or nothing: if any release has to wait, the whole event waits.
    if (_pointer.held && _pointer.up) return false;
    if (releaseKeys) {
        for (const ButtonState& key : _keys) {
            if (key.held && key.up) return false;
        }
    }
    if (_pointer.held) {
        _pointer.held = false;
        _pointer.up = true;
    }
    if (releaseKeys) {
        for (ButtonState& key : _keys) {
            if (!key.held) continue;
            key.held = false;
            key.up = true;
        }
    }
    return true;
}

// A key value outside the table reads as released; MutableKeyState gives null for it, which turns
// its events into no-ops.
const Input::ButtonState& Input::KeyState(Key key) const {
    static const ButtonState kReleased;
    const auto index = static_cast<std::size_t>(key);
    return index < _keys.size() ? _keys[index] : kReleased;
}

Input::ButtonState* Input::MutableKeyState(Key key) {
    const auto index = static_cast<std::size_t>(key);
    return index < _keys.size() ? &_keys[index] : nullptr;
}

} // namespace engine
