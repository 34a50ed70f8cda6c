#pragma once
// One hidden OpenGL ES window for a whole test program, made at the first use and kept to the end of
// the process (Mesa leaks when its last context goes). Tests that cannot get one skip with the
// reason, which names the video driver they ran under.

#include "engine/render/ScreenSize.h"

#include <string>
#include <string_view>

namespace engine {
class Window;
}

namespace decant::test {

struct GlTestWindow {
    engine::Window* window = nullptr; // nullptr when no context could be made
    std::string error;                // why, when there is none
};

// The program's window, made at `size` on the first call (later calls get the same one; resize it
// with Window::SetSize when a test needs another size).
const GlTestWindow& SharedGlTestWindow(std::string_view title, engine::ScreenSize size);

} // namespace decant::test
