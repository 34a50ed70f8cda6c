/*
 * Maps one SDL event to at most one InputEvent, with nullopt for whatever the game does not use.
 * Pointer positions pass through ToScreen, which relies on the stored window height when no
 * converter is installed, so size changes are consumed here to update that size and are not passed
 * on. Keys go through KeyFromSdl, whose ranges depend on the order of the Key enum.
 */
#include "engine/input/SdlEventTranslator.h"

namespace engine {
namespace {

PointerId FingerOf(const SDL_TouchFingerEvent& event) {
    return PointerId::Finger(event.fingerId);
}

} // namespace

SdlEventTranslator::SdlEventTranslator(int windowWidth, int windowHeight, WindowToScreen windowToScreen)
    : _width(windowWidth), _height(windowHeight), _windowToScreen(std::move(windowToScreen)) {
}

void SdlEventTranslator::SetWindowSize(int width, int height) {
    _width = width;
    _height = height;
}

Vec2 SdlEventTranslator::ToScreen(Vec2 windowPoint) const {
    if (_windowToScreen) return _windowToScreen(windowPoint);
    // SDL counts y down from the top edge: in a window 600 high, y 100 becomes 500.
    return {windowPoint.x, static_cast<float>(_height) - windowPoint.y};
}

std::optional<InputEvent> SdlEventTranslator::Translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const SDL_MouseButtonEvent& button = event.button;
        // SDL can synthesise mouse events from touches. The finger cases below already report
        // those, so taking both would deliver one touch twice.
        if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) return std::nullopt;
        const Vec2 position = ToScreen({static_cast<float>(button.x), static_cast<float>(button.y)});
        return event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown(position)
                                                 : InputEvent::PointerUp(position);
    }
    case SDL_MOUSEMOTION: {
        const SDL_MouseMotionEvent& motion = event.motion;
        if (motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        return InputEvent::PointerMove(
            ToScreen({static_cast<float>(motion.x), static_cast<float>(motion.y)}));
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        // In an 800 by 600 window a finger at (0.25, 0.25) is window point (200, 150), which the
        // default flip turns into (200, 450).
        const SDL_TouchFingerEvent& finger = event.tfinger;
        // The reverse case: a finger event synthesised from the mouse.
        if (finger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
        // Finger positions are fractions of the window.
        const Vec2 position =
            ToScreen({finger.x * static_cast<float>(_width), finger.y * static_cast<float>(_height)});
        if (event.type == SDL_FINGERDOWN) return InputEvent::PointerDown(position, FingerOf(finger));
        if (event.type == SDL_FINGERUP) return InputEvent::PointerUp(position, FingerOf(finger));
        return InputEvent::PointerMove(position, FingerOf(finger));
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Input releases held keys on focus loss, so a repeat let through after that would count
        // as a new press.
        if (event.key.repeat != 0) return std::nullopt;
        const std::optional<Key> key = KeyFromSdl(event.key.keysym.sym);
        if (!key) return std::nullopt;
        return event.type == SDL_KEYDOWN ? InputEvent::KeyDown(*key) : InputEvent::KeyUp(*key);
    }
    case SDL_WINDOWEVENT:
        return TranslateWindowEvent(event.window);
    default:
        return std::nullopt;
    }
}

std::optional<InputEvent> SdlEventTranslator::TranslateWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_LEAVE:
        return InputEvent::PointerLeave();
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return InputEvent::FocusLost();
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Finger fractions are multiplied by this size, so a stale one would misplace touches
        // after a resize.
        SetWindowSize(event.data1, event.data2);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Works on the layout's keycode, not the physical key position. The ranges are offsets into runs
// of Key that must stay contiguous and in SDL's order: SDLK_c is SDLK_a + 2, which gives Key::A +
// 2, Key::C.
std::optional<Key> SdlEventTranslator::KeyFromSdl(SDL_Keycode keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (keycode - SDLK_a));
    if (keycode >= SDLK_0 && keycode <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (keycode - SDLK_0));
    }
    // SDL numbers keypad 0 after keypad 9, so this run starts at 1 and SDLK_KP_0 is mapped in the
    // switch.
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (keycode - SDLK_KP_1));
    }
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (keycode - SDLK_F1));
    switch (keycode) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_KP_0:
        return Key::Digit0;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    default:
        return std::nullopt;
    }
}

} // namespace engine
