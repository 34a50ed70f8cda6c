#pragma once
// Opens a link with the desktop's handler through SDL (xdg-open on Linux), for
// Application::SetUrlOpener. False, with SDL's reason logged, when the handler cannot be started.

#include <string_view>

namespace engine {

bool OpenUrlWithSdl(std::string_view url);

} // namespace engine
