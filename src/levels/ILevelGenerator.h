#pragma once
// What the level controller may ask of whatever keeps the level on screen: build the current level
// again from its start, with the saved index unchanged. LevelGenerator implements it.

namespace decant {

class ILevelGenerator {
public:
    virtual ~ILevelGenerator() = default;

    virtual void ReloadLevel() = 0;
};

} // namespace decant
