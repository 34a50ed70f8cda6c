#pragma once
// The clipboard through SDL: needs SDL's video subsystem, which the game's window starts; without
// it every write fails with SDL's reason.

#include "engine/services/IClipboard.h"

namespace engine {

class SdlClipboard : public IClipboard {
public:
    Result<void> SetText(std::string_view text) override;
    std::string Text() const override;
};

} // namespace engine
