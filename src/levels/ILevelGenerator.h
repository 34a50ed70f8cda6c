#pragma once
// What the level controller may ask of whatever keeps the level on screen: build the current level
// again from its start, with the saved index unchanged. LevelGenerator implements it.

#include "core/AidResult.h"

namespace decant {

class ILevelGenerator {
public:
    virtual ~ILevelGenerator() = default;

    // Applied when the level was built again; Unavailable when nothing could be built.
    virtual AidResult ReloadLevel() = 0;
};

} // namespace decant
