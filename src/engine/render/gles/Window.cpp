#include "engine/render/gles/Window.h"

#include "engine/core/Log.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The GL driver (Mesa) keeps a few allocations past its last context, and under X11 SDL's D-Bus
// library keeps a buffer; neither is ours to free. Every program that opens a window links this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:/dri/\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n";
}
#endif

namespace engine {
namespace {

// Keeps the GL driver's libraries loaded until the process ends, even after the last window goes,
// so their leftover allocations stay attributable (and reopening a window is cheap).
void PinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name == nullptr || *name == '\0') return 0;
            if (std::strstr(name, "/dri/") || std::strstr(name, "EGL_mesa") ||
                std::strstr(name, "GLX_mesa") || std::strstr(name, "libglapi")) {
                // RTLD_NOLOAD only takes a reference to what is already there.
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

// Keeps the requested shape but fits inside the display's usable area, leaving room for decorations.
ScreenSize FitToDisplay(ScreenSize wanted) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return wanted;
    constexpr float kUsableShare = 0.9f;
    const float scale =
        std::min({1.0f, kUsableShare * static_cast<float>(usable.w) / static_cast<float>(wanted.width),
                  kUsableShare * static_cast<float>(usable.h) / static_cast<float>(wanted.height)});
    return {std::max(1, static_cast<int>(std::lround(wanted.width * scale))),
            std::max(1, static_cast<int>(std::lround(wanted.height * scale)))};
}

const char* GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "?";
}

} // namespace

Result<std::unique_ptr<Window>> Window::Create(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Error{std::string("Cannot start SDL video: ") + SDL_GetError()};
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "none";

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // 2D: drawing order does the depth, and nothing masks with a stencil. Either buffer would cost
    // memory and, cleared beside the colour, a good share of every frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // Hidden windows draw for tests and tools, where the display's size means nothing.
    const bool fit = settings.fitToDisplay && !settings.hidden;
    const ScreenSize size = fit ? FitToDisplay(settings.size) : settings.size;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (!window) {
        std::string reason = "Cannot create a window (video driver '" + driverName + "'): " + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Error{std::move(reason)};
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::string reason =
            "Cannot create an OpenGL ES 3.0 context (video driver '" + driverName + "'): " + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Error{std::move(reason)};
    }
    SDL_GL_MakeCurrent(window, context);
    PinGlDriver();
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        std::string reason = std::string("The OpenGL ES context is too old: ") + GlString(GL_VERSION);
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Error{std::move(reason)};
    }

    std::unique_ptr<Window> result(new Window(window, context));
    result->_contextDescription = std::string(GlString(GL_VERSION)) + " (" + GlString(GL_RENDERER) +
                                  ", video driver " + driverName + ")";
    result->SetVSync(settings.vsync);
    result->OnResized();
    return result;
}

Window::Window(SDL_Window* window, void* context) : _window(window), _context(context) {
}

Window::~Window() {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::OnResized() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(_window, &drawableWidth, &drawableHeight);
    _mapping.Update({width, height}, {drawableWidth, drawableHeight});
}

void Window::SetSize(ScreenSize size) {
    SDL_SetWindowSize(_window, size.width, size.height);
    OnResized();
}

bool Window::SetVSync(bool enabled) {
    MakeCurrent();
    if (SDL_GL_SetSwapInterval(enabled ? 1 : 0) != 0) {
        Log::Warning("Window", "Cannot turn vertical sync {0}: {1}", enabled ? "on" : "off", SDL_GetError());
        return false;
    }
    _vsync = enabled;
    return true;
}

void Window::SetTitle(std::string_view title) {
    SDL_SetWindowTitle(_window, std::string(title).c_str());
}

void Window::MakeCurrent() const {
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
}

void Window::Swap() {
    SDL_GL_SwapWindow(_window);
}

std::uint32_t Window::Id() const {
    return SDL_GetWindowID(_window);
}

} // namespace engine
