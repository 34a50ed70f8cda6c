#pragma once
// The game area is the whole window. This converts points between window coordinates (top-left
// origin, in the window units mouse events give) and screen coordinates: drawable pixels with a
// bottom-left origin, y up, as glViewport and the cameras use them. On hi-DPI displays a window
// unit covers several drawable pixels.

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/ScreenSize.h"

namespace engine {

class ScreenMapping {
public:
    // Call with the window's size in window units and its drawable size in pixels.
    void Update(ScreenSize windowSize, ScreenSize drawableSize);

    ScreenSize WindowSize() const { return _window; }
    ScreenSize DrawableSize() const { return _drawable; }
    // The game area: every drawable pixel, bottom-left origin. Empty for a window of zero size.
    PixelRect Viewport() const;

    // Nothing is clamped: a point outside the window maps outside the screen. A window of zero size
    // maps everything to the origin.
    Vec2 WindowToScreenPoint(Vec2 window) const;
    Vec2 ScreenToWindowPoint(Vec2 screen) const;

private:
    bool HasArea() const;

    ScreenSize _window;
    ScreenSize _drawable;
};

} // namespace engine
