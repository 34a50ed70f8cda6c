/*
 * Hands a link to the system's handler through SDL, from a copy because SDL needs terminated text.
 */
#include "engine/services/sdl/SdlUrlOpener.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <string>

namespace engine {

bool OpenUrlWithSdl(std::string_view url) {
    const std::string terminated(url);
    if (SDL_OpenURL(terminated.c_str()) == 0) return true;
    Log::Error("Application", "Cannot open \"{0}\": {1}", url, SDL_GetError());
    return false;
}

} // namespace engine
