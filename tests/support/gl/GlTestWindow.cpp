/*
 * Makes the shared window inside a static's initialiser, so it happens once and a failure is
 * remembered too, with no second try. Only the first caller's title and size count.
 */
#include "support/gl/GlTestWindow.h"

#include "engine/render/gles/Window.h"

#include <cstdlib>

namespace decant::test {

const GlTestWindow& SharedGlTestWindow(std::string_view title, engine::ScreenSize size) {
    static const GlTestWindow* shared = [title, size] {
        auto* made = new GlTestWindow;
        engine::WindowSettings settings;
        settings.title = std::string(title);
        settings.size = size;
        settings.hidden = true;
        settings.vsync = false;
        auto window = engine::Window::Create(settings);
        if (window) {
            // Ownership is given up here on purpose, so no destructor closes the window at exit.
            made->window = std::move(window).Value().release();
        } else {
            const char* driver = std::getenv("SDL_VIDEODRIVER");
            made->error = "No OpenGL ES 3.0 context for the GL tests (SDL_VIDEODRIVER=" +
                          std::string(driver ? driver : "unset") + "): " + window.Error().message;
        }
        return made;
    }();
    return *shared;
}

} // namespace decant::test
