#pragma once
// Turns SDL's window events into Input events: the left mouse button, fingers, key presses and
// the pointer leaving or focus leaving the window. Positions go from window coordinates through
// the host's mapping to screen pixels (drawable pixels, origin bottom-left, y up); without a
// mapping the window itself is the screen, with y flipped.
// Mouse events that SDL makes up from touches (and the reverse) are dropped, so one tap is one
// press. Key auto-repeat is dropped. Events it has no use for give nothing.

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Key.h"

#include <SDL.h>
#include <functional>
#include <optional>

namespace engine {

class SdlEventTranslator {
public:
    using WindowToScreen = std::function<Vec2(Vec2 windowPoint)>;

    // The window's size in window coordinates (what SDL reports mouse positions in).
    SdlEventTranslator(int windowWidth, int windowHeight, WindowToScreen windowToScreen = {});

    // Follows size changes by itself when given the window's SDL_WINDOWEVENT_SIZE_CHANGED.
    std::optional<InputEvent> Translate(const SDL_Event& event);

    void SetWindowSize(int width, int height);
    void SetWindowToScreen(WindowToScreen windowToScreen) { _windowToScreen = std::move(windowToScreen); }

    static std::optional<Key> KeyFromSdl(SDL_Keycode keycode);

private:
    Vec2 ToScreen(Vec2 windowPoint) const;
    std::optional<InputEvent> TranslateWindowEvent(const SDL_WindowEvent& event);

    int _width = 0;
    int _height = 0;
    WindowToScreen _windowToScreen;
};

} // namespace engine
