#pragma once
// One layer of liquid: a palette colour (or none, for the blank layer of empty room) and an
// integer weight. A plain value: copying a ColorData is cloning it, and the ColorObject it names is
// shared, never copied. Equality is "same ColorObject (by identity) and same weight".

#include "engine/core/Math.h"

#include <string>

namespace decant {

class ColorObject;

class ColorData {
public:
    ColorData() = default;
    ColorData(const ColorObject* colorObject_, int weight_) : colorObject(colorObject_), weight(weight_) {}

    // A layer without a colour is the blank layer: the empty room above the liquid.
    bool IsBlank() const { return colorObject == nullptr; }
    // The colour as 8-bit channels: each channel clamped to [0, 1], times 255, rounded half to even.
    // A blank layer is transparent black.
    engine::Color32 Color() const;
    ColorData Clone() const { return *this; }
    // "<colour asset name>=><weight>", "Null=><weight>" for a blank layer: "Red=>25".
    std::string ToString() const;

    bool operator==(const ColorData&) const = default;

    const ColorObject* colorObject = nullptr;
    int weight = 0;
};

} // namespace decant
