#pragma once
// Makes the bottles of a level from the bottle template, below its own object, and lays them out in
// centred rows of at most six. Bottles are only ever added; their order of creation is their order
// of places, row by row from the top, left to right.
//
// Rules callers rely on:
// - Generate() leaves the new bottle where the template put it; the next frame's Update places every
//   bottle (or UpdateBottlesPosition() does it at once). Place the bottles before the board wires
//   them: a bottle takes its default position from where it stands then.
// - Without a template Generate() logs an error and gives nullptr.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"

#include <vector>

namespace decant {

class BottleView;

class BottlesGenerator : public engine::Component {
public:
    // The longest row, and the rows that the design screen holds above the help buttons and below
    // the level bar at the shipped spacing: the most bottles a level can show (the shipped layout is
    // checked against it in GameConfigTest).
    static constexpr int kMaxRowLength = 6;
    static constexpr int kMaxRows = 3;
    static constexpr int kMaxBottleCount = kMaxRowLength * kMaxRows;

    // Instantiates the template below this object and returns the copy, active, with its default
    // layers still to be set.
    BottleView* Generate();
    BottleView* GenerateAndUpdatePosition();
    // Places every bottle made so far and logs the rows.
    void UpdateBottlesPosition();

    // Row lengths for the current bottle count, top row first; they add up to the count.
    std::vector<int> GetLayoutData() const;
    // Row lengths for `count` bottles: one row up to 3, otherwise ceil(count / kMaxRowLength) rows
    // of ceil(count / rows), the last holding the rest (single-precision divisions).
    static std::vector<int> LayoutFor(int count);
    // The local position of column `columnIndex` of `columnCount` in row `rowIndex` of `rowCount`.
    engine::Vec3 GetLocalPosition(int rowIndex, int rowCount, int columnIndex, int columnCount) const;
    // Centre of place `index` of `count` along one axis, the places `elementSpace` apart around 0.
    static float GetOffset(int index, int count, float elementSpace);

    // The bottles made so far, in creation order (a destroyed one is nullptr).
    std::vector<BottleView*> Bottles() const;
    int BottleCount() const { return static_cast<int>(_bottles.size()); }
    bool NeedUpdatePositions() const { return _needUpdatePositions; }

    // The bottle to copy; a shared template that outlives the level.
    const engine::PrefabOf<BottleView>* bottleViewTemplate = nullptr;
    // Distance between neighbouring bottles of a row (x) and between neighbouring rows (y), in
    // this object's local units.
    engine::Vec2 space;

protected:
    void Update() override;

private:
    std::vector<engine::Handle<BottleView>> _bottles;
    bool _needUpdatePositions = false;
};

} // namespace decant
