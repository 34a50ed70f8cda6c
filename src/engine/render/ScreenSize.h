#pragma once
// A size in whole pixels, and the reference screen the game is authored for. Screen coordinates in
// the engine are pixels of the real game area (the whole window's drawable, origin bottom-left, y up);
// the reference only stands in where there is no window to ask (headless runs, a camera no renderer
// has drawn yet).

namespace engine {

struct ScreenSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const ScreenSize&) const = default;
};

// The portrait reference: what layouts are authored against and a camera's screen until it is told.
inline constexpr ScreenSize kDesignScreenSize{1080, 1920};

} // namespace engine
