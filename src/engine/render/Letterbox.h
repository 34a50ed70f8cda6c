#pragma once
// Fits the design screen into a window with black bars, keeping its shape, and converts points
// between window coordinates (top-left origin, window units as mouse events give them) and design
// screen coordinates (pixels of the design space, bottom-left origin, y up). On hi-DPI displays a
// window unit may cover several drawable pixels; the viewport is in drawable pixels.

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/ScreenSize.h"

namespace engine {

class Letterbox {
public:
    explicit Letterbox(ScreenSize designSize = kDesignScreenSize);

    // Call with the window's size in window units and its drawable size in pixels.
    void Update(ScreenSize windowSize, ScreenSize drawableSize);

    ScreenSize DesignSize() const { return _design; }
    ScreenSize WindowSize() const { return _window; }
    ScreenSize DrawableSize() const { return _drawable; }
    // The game area inside the bars, in drawable pixels with a bottom-left origin (as glViewport wants).
    PixelRect Viewport() const { return _viewport; }
    // Drawable pixels per design pixel.
    float Scale() const { return _scale; }

    // Points outside the game area map outside [0, design size]; nothing is clamped. A window of zero
    // size maps everything to the origin.
    Vec2 WindowToScreenPoint(Vec2 window) const;
    Vec2 ScreenToWindowPoint(Vec2 screen) const;

private:
    ScreenSize _design;
    ScreenSize _window;
    ScreenSize _drawable;
    PixelRect _viewport;
    float _scale = 0.0f;
};

} // namespace engine
