#pragma once
// The game's SDL2 window with an OpenGL ES 3.0 context (8-bit RGBA, no depth or stencil buffer),
// resizable and hi-DPI aware. The game area is the whole drawable area, whatever the window's shape;
// screen points (drawable pixels, origin bottom-left) convert to and from window points (as SDL mouse
// events give them).
//
// The window never reads SDL events: the host owns the event loop and calls OnResized() when SDL
// reports SDL_WINDOWEVENT_SIZE_CHANGED (or any other time it wants the sizes re-read). Create it and
// use it on the main thread; destroy every GlesRenderBackend on it first.

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/render/ScreenMapping.h"
#include "engine/render/ScreenSize.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Window;

namespace engine {

struct WindowSettings {
    static constexpr ScreenSize kDefaultSize{540, 960};

    std::string title = "Decant";
    // In window units; a shown window is shrunk to fit the display's usable area, keeping its shape,
    // unless fitToDisplay is false.
    ScreenSize size = kDefaultSize;
    bool fitToDisplay = true;
    bool vsync = true;
    // Hidden windows still render (tests, benchmarks, capture tools).
    bool hidden = false;
};

class Window {
public:
    // Starts SDL's video subsystem if needed. On failure gives the reason and leaves nothing of SDL's
    // video running; the caller decides whether to log it.
    static Result<std::unique_ptr<Window>> Create(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Re-reads the window and drawable sizes.
    void OnResized();
    // Asks SDL for a new size (window units), then refits.
    void SetSize(ScreenSize size);
    ScreenSize Size() const { return _mapping.WindowSize(); }
    ScreenSize DrawableSize() const { return _mapping.DrawableSize(); }

    const ScreenMapping& Mapping() const { return _mapping; }
    // The game area: the whole drawable, bottom-left origin; empty while the window has no size.
    PixelRect Viewport() const { return _mapping.Viewport(); }
    Vec2 WindowToScreenPoint(Vec2 window) const { return _mapping.WindowToScreenPoint(window); }
    Vec2 ScreenToWindowPoint(Vec2 screen) const { return _mapping.ScreenToWindowPoint(screen); }

    // False (with a warning) when the driver refuses; the setting is then unknown.
    bool SetVSync(bool enabled);
    bool VSync() const { return _vsync; }
    void SetTitle(std::string_view title);

    void MakeCurrent() const;
    // Shows the frame drawn since the last swap.
    void Swap();

    SDL_Window* NativeHandle() const { return _window; }
    // SDL's id of the window, to match against event.window.windowID.
    std::uint32_t Id() const;
    // GL version and renderer strings, for the start-up log.
    const std::string& ContextDescription() const { return _contextDescription; }

private:
    Window(SDL_Window* window, void* context);

    SDL_Window* _window;
    void* _context; // SDL_GLContext
    ScreenMapping _mapping;
    std::string _contextDescription;
    bool _vsync = false;
};

} // namespace engine
