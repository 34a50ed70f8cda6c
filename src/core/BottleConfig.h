#pragma once
// The tuning every bottle shares: the capacity model (fill line and head space) and the speeds of
// the bottle's moves and pours. A shared asset; its fields are authored.
//
// Rules callers rely on:
// - TotalWeightInBottle() is fullWeight / fullPercent in float arithmetic, rounded half to even,
//   computed on its first call and cached: later changes of the two fields are not seen.
// - MinFreeWeight() is the head space: the blank layer of a bottle filled to the fill line.
// - The rules expect fullPercent in (0, 1], fullWeight divisible by 4 and positive speeds. A
//   fullPercent of 0 or below is logged once and read as 1 (no head space).

#include "engine/core/Asset.h"

#include <string>

namespace decant {

class BottleConfig : public engine::Asset {
public:
    explicit BottleConfig(std::string name = {}) : Asset(std::move(name)) {}

    virtual float FullPercent() const { return fullPercent; }
    virtual int FullWeight() const { return fullWeight; }
    virtual int TotalWeightInBottle() const;
    virtual float HeightPickup() const { return heightPickup; }
    virtual float HeightDrop() const { return heightDrop; }
    virtual float MoveSpeed() const { return moveSpeed; }
    virtual float RotateSpeed() const { return rotateSpeed; }
    virtual float TransferSpeed() const { return transferSpeed; }
    virtual float StartAngle() const { return startAngle; }
    virtual int MinFreeWeight() const { return TotalWeightInBottle() - FullWeight(); }

    // Fraction of the whole capacity that counts as full; the rest is head space.
    float fullPercent = 1.0f;
    // Weight of liquid in a bottle filled to the fill line.
    int fullWeight = 0;
    // World units above the default position to which a lifted bottle rises.
    float heightPickup = 0.0f;
    // World units above a target's default position where a pouring bottle's lip goes.
    float heightDrop = 0.0f;
    // World units per second, for every move of a bottle.
    float moveSpeed = 1.0f;
    // Degrees per second of the tilt.
    float rotateSpeed = 1.0f;
    // Pours per second: handing the weight over lasts 1 / transferSpeed seconds.
    float transferSpeed = 1.0f;
    // Tilt in degrees reached while travelling to the target.
    float startAngle = 0.0f;

private:
    // -1 until TotalWeightInBottle() has run once.
    mutable int _totalWeightInBottle = -1;
};

} // namespace decant
