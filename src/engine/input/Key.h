#pragma once
// The keys the game can ask about: the few that menus and debug shortcuts use.

#include <string_view>

namespace engine {

enum class Key {
    Escape,
    Space,
    Enter,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Tab,
    LeftShift,
    RightShift,
};

inline constexpr int kKeyCount = static_cast<int>(Key::RightShift) + 1;

// "Escape", "A", "Digit0", "F1".
std::string_view KeyName(Key key);

} // namespace engine
