/*
 * Adds up the given weights and appends the uncoloured remainder, even when that is 0.
 */
#include "support/core/Filled.h"

namespace decant::test {

std::vector<ColorData> Filled(const BottleConfig& config, std::vector<ColorData> layers) {
    int liquid = 0;
    for (const ColorData& layer : layers)
        liquid += layer.weight;
    layers.emplace_back(nullptr, config.TotalWeightInBottle() - liquid);
    return layers;
}

} // namespace decant::test
