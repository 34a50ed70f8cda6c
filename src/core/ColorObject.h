#pragma once
// One colour of liquid in the palette, a shared asset. Layers compare colours by the asset itself
// (pointer identity), never by their RGBA values: two palette entries with equal values are still
// two colours.

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

#include <string>

namespace decant {

class ColorObject : public engine::Asset {
public:
    explicit ColorObject(std::string name = {}, engine::Color initialColor = engine::Color::White())
        : Asset(std::move(name)), color(initialColor) {}

    engine::Color Color() const { return color; }

    // Authored RGBA, channels normally in [0, 1].
    engine::Color color;
};

} // namespace decant
