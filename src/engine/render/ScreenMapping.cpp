/*
 * Converts points by scaling each axis with the ratio of window size to drawable size and flipping
 * y; the two directions undo each other while the sizes stay the same.
 */
#include "engine/render/ScreenMapping.h"

namespace engine {

void ScreenMapping::Update(ScreenSize windowSize, ScreenSize drawableSize) {
    _window = windowSize;
    _drawable = drawableSize;
}

// Guards the divisions in both conversions against a zero size.
bool ScreenMapping::HasArea() const {
    return _window.width > 0 && _window.height > 0 && _drawable.width > 0 && _drawable.height > 0;
}

PixelRect ScreenMapping::Viewport() const {
    if (!HasArea()) return {};
    return {0, 0, _drawable.width, _drawable.height};
}

Vec2 ScreenMapping::WindowToScreenPoint(Vec2 window) const {
    if (!HasArea()) return {};
    const float pixelsPerUnitX = static_cast<float>(_drawable.width) / static_cast<float>(_window.width);
    const float pixelsPerUnitY = static_cast<float>(_drawable.height) / static_cast<float>(_window.height);
    // With a 400x800 window on an 800x1600 drawable, (100, 200) becomes (200, 1600 - 400 = 1200).
    return {window.x * pixelsPerUnitX, static_cast<float>(_drawable.height) - window.y * pixelsPerUnitY};
}

Vec2 ScreenMapping::ScreenToWindowPoint(Vec2 screen) const {
    if (!HasArea()) return {};
    const float unitsPerPixelX = static_cast<float>(_window.width) / static_cast<float>(_drawable.width);
    const float unitsPerPixelY = static_cast<float>(_window.height) / static_cast<float>(_drawable.height);
    // The flip is done in pixels, before scaling: y 1200 gives (1600 - 1200) * 0.5 = 200.
    return {screen.x * unitsPerPixelX, (static_cast<float>(_drawable.height) - screen.y) * unitsPerPixelY};
}

} // namespace engine
