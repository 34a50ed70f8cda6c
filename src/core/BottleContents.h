#pragma once
// What one bottle holds: a list of layers, coloured ones bottom first and one blank layer (the
// empty room) last, whose weights add up to the bottle's capacity; plus the weight that running
// pours into it have promised and not yet delivered. Every rule that reads or changes the layers
// lives here; BottleView owns one and forwards to it.
//
// Capacity model, with C = TotalWeightInBottle, F = fullWeight and B = the blank layer's weight:
//   FreeWeightCanBuff = B - (C - F) - AddingWeight   room below the fill line not yet promised
//   IsFull            = FreeWeightCanBuff < 2        one unit of room left counts as full
//   IsEmpty           = B >= C - 1                   one unit of liquid or less counts as empty
//   Completed         = B <= C - F, at least one coloured layer, and all of them one ColorObject
// A list without a blank layer (a bottle before its first fill) reads B as 0; it is never empty,
// always full and never completed. Callers hand over lists that end with the blank layer.

#include "core/ColorData.h"

#include <span>
#include <vector>

namespace decant {

class BottleConfig;
class ColorObject;

class BottleContents {
public:
    explicit BottleContents(const BottleConfig& config) : _config(&config) {}

    const BottleConfig& Config() const { return *_config; }

    // The live list. Empty until the first SetColors or FillDefault.
    const std::vector<ColorData>& Colors() const { return _colors; }
    // Adopts the list as it is (moved in, not copied).
    void SetColors(std::vector<ColorData> colors) { _colors = std::move(colors); }
    // The starting list: copies of the default layers, scaled down to fit below the fill line
    // when they weigh more than fullWeight together, then a new blank layer for the rest.
    static std::vector<ColorData> DefaultList(const BottleConfig& config,
                                              std::span<const ColorData> defaults);
    void FillDefault(std::span<const ColorData> defaults) { _colors = DefaultList(*_config, defaults); }

    // The top coloured layer (the last coloured record), or nullptr when there is none.
    ColorData* LastColor();
    const ColorData* LastColor() const;
    // The blank layer (the last blank record), or nullptr when there is none.
    ColorData* LastTransparentColor();
    const ColorData* LastTransparentColor() const;
    // Index of the top coloured layer in Colors(), or -1.
    int LastColorIndex() const;
    const ColorObject* LastColorObject() const;
    // Weight of the top coloured layer; 0 when there is none.
    int LastColorWeight() const;
    // Sets the top coloured layer's weight; false (nothing changes) when there is none.
    bool SetLastColorWeight(int weight);

    int TotalWeight() const;
    int FullWeight() const;
    // The blank layer's weight; 0 without a blank layer.
    int BlankWeight() const;
    // Coloured records, zero-weight ones included.
    int ColorCount() const;
    int FreeWeightCanBuff() const;
    bool IsFull() const { return FreeWeightCanBuff() < 2; }
    bool IsEmpty() const { return BlankWeight() >= TotalWeight() - 1; }
    // How far the liquid has reached towards the fill line: 1 at the line, above 1 in the head space.
    float CurrentFullPercent() const;
    bool Completed() const;

    int AddingWeight() const { return _addingWeight; }
    void SetAddingWeight(int weight) { _addingWeight = weight; }
    bool Receiving() const { return _addingWeight > 0; }

    // Receives colorData.weight of colorData.colorObject: the blank layer gives the weight up; it
    // joins the top layer when that has the same colour, otherwise a copy of colorData goes in just
    // below the blank layer (a zero weight then inserts an empty layer that later calls grow).
    // Without a blank layer, or given a blank record, nothing changes and false is returned.
    bool BuffColors(const ColorData& colorData);

    // The record at index, or nullptr when out of range.
    ColorData* ColorAt(int index);
    // Removes the record at index when it is a coloured layer.
    void RemoveColorAt(int index);

private:
    const BottleConfig* _config;
    std::vector<ColorData> _colors;
    int _addingWeight = 0;
};

} // namespace decant
