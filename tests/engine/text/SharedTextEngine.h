#pragma once
// One text engine on the game's own font table for the whole test program: opening the CJK faces
// and the Thai dictionary is slow, and the engine's cache is part of what is tested anyway.

#include "engine/text/TextEngine.h"

#include <memory>

namespace decant::test {

inline engine::TextEngine& SharedTextEngine() {
    static const std::unique_ptr<engine::TextEngine> engine =
        engine::TextEngine::FromFile(DECANT_SOURCE_DIR "/assets/fonts.json");
    return *engine;
}

} // namespace decant::test
