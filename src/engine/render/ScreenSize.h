#pragma once
// A size in whole pixels, and the game's design screen: every screen coordinate in the engine is a
// pixel of this portrait design space (origin bottom-left, y up), whatever the window's real size.

namespace engine {

struct ScreenSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const ScreenSize&) const = default;
};

// The window shows this area letterboxed; cameras map their view onto it.
inline constexpr ScreenSize kDesignScreenSize{1080, 1920};

} // namespace engine
