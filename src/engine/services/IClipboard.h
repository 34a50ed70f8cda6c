#pragma once
// The desktop's clipboard, for the share sheet. Main thread only.

#include "engine/core/Result.h"

#include <string>
#include <string_view>

namespace engine {

class IClipboard {
public:
    virtual ~IClipboard() = default;

    virtual Result<void> SetText(std::string_view text) = 0;
    // What the clipboard holds now (empty when nothing, or on failure).
    virtual std::string Text() const = 0;
};

} // namespace engine
