#pragma once
// Axis-aligned rectangles: Rect in float units (sprite areas in texture pixels), PixelRect in whole
// drawable pixels (viewports). Both have their origin at the bottom-left corner, y up.

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    constexpr bool operator==(const Rect&) const = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
    constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }
};

} // namespace engine
