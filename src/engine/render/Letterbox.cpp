/*
 * Fits a fixed design size into the drawable at one scale, centred, and converts points between
 * the window (y down from the top) and the design screen (y up from the bottom). The conversions
 * use the sizes and viewport stored by the last Update, so it must run whenever the window or
 * drawable changes.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox::Letterbox(ScreenSize designSize) : _design(designSize) {
    Update(designSize, designSize);
}

void Letterbox::Update(ScreenSize windowSize, ScreenSize drawableSize) {
    _window = windowSize;
    _drawable = drawableSize;
    // Leaves early so that no size of zero is divided by; the conversions check the viewport
    // before using it.
    if (_design.width <= 0 || _design.height <= 0 || drawableSize.width <= 0 || drawableSize.height <= 0) {
        _viewport = {};
        _scale = 0.0f;
        return;
    }
    // The smaller ratio makes both sides fit: a design of 800x600 in a drawable of 1000x600 gives
    // min(1.25, 1) = 1, so the viewport is 800x600 at x = 100.
    _scale = std::min(static_cast<float>(drawableSize.width) / static_cast<float>(_design.width),
                      static_cast<float>(drawableSize.height) / static_cast<float>(_design.height));
    // Rounding may make the area one pixel narrower than the window; never wider.
    const int width = std::min(drawableSize.width, static_cast<int>(std::lround(_design.width * _scale)));
    const int height = std::min(drawableSize.height, static_cast<int>(std::lround(_design.height * _scale)));
    _viewport = {(drawableSize.width - width) / 2, (drawableSize.height - height) / 2, width, height};
}

// Window units may differ from drawable pixels. With a 500x300 window on that 1000x600 drawable,
// (250, 150) becomes pixel (500, 300) and then (400, 300). Points in the bars fall outside the
// design size: window x = 0 gives -100.
Vec2 Letterbox::WindowToScreenPoint(Vec2 window) const {
    if (_viewport.IsEmpty() || _window.width <= 0 || _window.height <= 0) return {};
    const float pixelsPerUnitX = static_cast<float>(_drawable.width) / static_cast<float>(_window.width);
    const float pixelsPerUnitY = static_cast<float>(_drawable.height) / static_cast<float>(_window.height);
    const float drawableX = window.x * pixelsPerUnitX;
    const float drawableY = static_cast<float>(_drawable.height) - window.y * pixelsPerUnitY;
    return {(drawableX - static_cast<float>(_viewport.x)) * static_cast<float>(_design.width) /
                static_cast<float>(_viewport.width),
            (drawableY - static_cast<float>(_viewport.y)) * static_cast<float>(_design.height) /
                static_cast<float>(_viewport.height)};
}

// Runs the same steps backwards. Both directions use the rounded viewport size instead of _scale,
// so its edges match the design's edges.
Vec2 Letterbox::ScreenToWindowPoint(Vec2 screen) const {
    if (_viewport.IsEmpty() || _drawable.width <= 0 || _drawable.height <= 0) return {};
    const float drawableX = static_cast<float>(_viewport.x) + screen.x * static_cast<float>(_viewport.width) /
                                                                  static_cast<float>(_design.width);
    const float drawableY = static_cast<float>(_viewport.y) + screen.y *
                                                                  static_cast<float>(_viewport.height) /
                                                                  static_cast<float>(_design.height);
    const float unitsPerPixelX = static_cast<float>(_window.width) / static_cast<float>(_drawable.width);
    const float unitsPerPixelY = static_cast<float>(_window.height) / static_cast<float>(_drawable.height);
    return {drawableX * unitsPerPixelX, (static_cast<float>(_drawable.height) - drawableY) * unitsPerPixelY};
}

} // namespace engine
