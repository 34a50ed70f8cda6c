/*
 * Sets the shared tuning after the base is constructed: 100 / 0.8 gives the capacity of 125.
 */
#include "support/core/QuickBottleConfig.h"

#include <utility>

namespace decant::test {

QuickBottleConfig::QuickBottleConfig(std::string name) : BottleConfig(std::move(name)) {
    fullWeight = 100;
    fullPercent = 0.8f;
    heightPickup = 1.0f;
    heightDrop = 1.0f;
    moveSpeed = 4.0f;
    transferSpeed = 2.0f;
}

} // namespace decant::test
