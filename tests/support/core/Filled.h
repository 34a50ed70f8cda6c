#pragma once
// A bottle's layer list as the rules keep it: the coloured layers, bottom first, then one blank
// layer holding the rest of the config's capacity.

#include "core/BottleConfig.h"
#include "core/ColorData.h"

#include <vector>

namespace decant::test {

std::vector<ColorData> Filled(const BottleConfig& config, std::vector<ColorData> layers);

} // namespace decant::test
