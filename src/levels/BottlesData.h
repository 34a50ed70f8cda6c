#pragma once
// The layers a level starts with: one list per bottle, in bottle order, each bottom first and
// without the blank layer. The level builders produce it; each list becomes a bottle's default
// layers (the bottle adds the blank layer itself).

#include "core/ColorData.h"

#include <vector>

namespace decant {

using BottleLayers = std::vector<ColorData>;
using BottlesData = std::vector<BottleLayers>;

} // namespace decant
