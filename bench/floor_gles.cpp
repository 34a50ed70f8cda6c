// The floors the game's frame and start are measured against: plain SDL and OpenGL ES, none of our
// code. Built twice:
// - floor_window: creates the window and an OpenGL ES 3.0 context the way the game asks for one,
//   draws one cleared frame, swaps and exits. Its whole-process time is the floor of a windowed
//   start to the first frame.
// - floor_clear: the same window, then N frames of a colour clear and a swap, each waited for, and
//   prints the time a frame took. The floor of any frame the engine draws.
// Options: --size WxH (window units, default 540x960), --frames N (floor_clear, default 600),
// --hidden. Time the whole process from outside (e.g. /usr/bin/time, or paired runs against the
// game) and set SDL_VIDEODRIVER=offscreen to leave the desktop out.

#include <GLES3/gl3.h>
#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef FLOOR_DEFAULT_FRAMES
#define FLOOR_DEFAULT_FRAMES 1
#endif

namespace {

struct Options {
    int width = 540;
    int height = 960;
    long frames = FLOOR_DEFAULT_FRAMES;
    bool hidden = false;
};

bool ParseSize(const char* text, Options& options) {
    int width = 0, height = 0;
    char tail = 0;
    if (std::sscanf(text, "%dx%d%c", &width, &height, &tail) != 2) return false;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    options.width = width;
    options.height = height;
    return true;
}

bool ParseFrames(const char* text, Options& options) {
    char* end = nullptr;
    const long frames = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || frames < 1 || frames > 100000000) return false;
    options.frames = frames;
    return true;
}

// False, with the reason printed, for a bad command line.
bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hidden") {
            options.hidden = true;
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        const bool parsed = value != nullptr && ((arg == "--size" && ParseSize(value, options)) ||
                                                 (arg == "--frames" && ParseFrames(value, options)));
        if (!parsed) {
            std::fprintf(
                stderr, "%s: bad argument '%s%s%s'\nusage: %s [--size WxH] [--frames N] [--hidden]\n",
                argv[0], arg.c_str(), value != nullptr ? " " : "", value != nullptr ? value : "", argv[0]);
            return false;
        }
        ++i;
    }
    return true;
}

// The context the game's window asks for: ES 3.0, 8-bit RGBA, double-buffered, no depth or stencil.
void RequestContext() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// Clears, shows and waits for `frames` frames; the seconds they took.
double DrawFrames(SDL_Window* window, int width, int height, long frames) {
    const auto start = std::chrono::steady_clock::now();
    for (long frame = 0; frame < frames; ++frame) {
        glViewport(0, 0, width, height);
        // A colour that moves, so no driver can skip the clear as unchanged.
        glClearColor(0.1f, 0.1f, static_cast<float>(frame % 2) * 0.1f + 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        glFinish();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Run(const Options& options, const char* program) {
    RequestContext();
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (window == nullptr) {
        std::fprintf(stderr, "%s: cannot create a window: %s\n", program, SDL_GetError());
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        std::fprintf(stderr, "%s: cannot create an OpenGL ES 3.0 context: %s\n", program, SDL_GetError());
        SDL_DestroyWindow(window);
        return 1;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0); // unpaced, as the game's measuring mode runs
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    const double seconds = DrawFrames(window, width, height, options.frames);
    if (options.frames > 1) {
        std::printf("%ld frames of clear + swap at %dx%d: %.4f ms a frame\n", options.frames, width, height,
                    seconds * 1000.0 / static_cast<double>(options.frames));
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) return 2;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s: cannot start SDL video: %s\n", argv[0], SDL_GetError());
        return 1;
    }
    const int status = Run(options, argv[0]);
    SDL_Quit();
    return status;
}
