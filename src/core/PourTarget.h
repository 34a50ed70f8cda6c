#pragma once
// What a pour asks of the bottle it fills: its room, the promise of weight still to come, the
// colour being poured in and the weight handed over. The scene's bottle contract extends it; the
// rules and their tests need no scene.

#include "core/ColorData.h"

namespace decant {

class ColorObject;

class PourTarget {
public:
    virtual ~PourTarget() = default;

    // FreeWeightCanBuff() < 2: one unit of room left already counts as full.
    virtual bool IsFull() const = 0;
    // Room below the fill line that no running pour has promised yet.
    virtual int FreeWeightCanBuff() const = 0;
    // Weight that pours into this bottle have promised and not yet delivered.
    virtual int AddingWeight() const = 0;
    virtual void SetAddingWeight(int weight) = 0;
    // Set by each pour into this bottle when it starts.
    virtual void SetReceivingColorObject(const ColorObject* colorObject) = 0;
    // Receives colorData.weight of colorData.colorObject, once per frame of a pour.
    virtual void BuffColors(const ColorData& colorData) = 0;
};

} // namespace decant
