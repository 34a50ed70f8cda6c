/*
 * Reads and writes the system clipboard through SDL, and only while its video subsystem runs.
 */
#include "engine/services/sdl/SdlClipboard.h"

#include <SDL.h>
#include <memory>
#include <string>

namespace engine {

Result<void> SdlClipboard::SetText(std::string_view text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return Error{"the clipboard needs a window, and there is none"};
    const std::string copy(text); // SDL wants it terminated
    if (SDL_SetClipboardText(copy.c_str()) != 0)
        return Error{std::string("the clipboard refused the text: ") + SDL_GetError()};
    return {};
}

std::string SdlClipboard::Text() const {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return {};
    // SDL allocates this text and the caller must give it back with SDL_free, which the pointer
    // does on leaving.
    const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), &SDL_free);
    return text ? std::string(text.get()) : std::string();
}

} // namespace engine
