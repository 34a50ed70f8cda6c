#pragma once
// Reading and writing level files without a scene, so that the game and the offline tools read a
// level the same way. A level file is JSON; only the first element of its root is read (for an
// object, the value of its first member), as an array of slot numbers: MaxColorInBottle slots per
// bottle, top slot first, 0 for an empty slot and n >= 1 for colour n.
//
// Rules callers rely on:
// - ReadSlots() refuses, with an error that gives the reason: text that is not JSON, a root that
//   is not a container or holds nothing, a first element that is not an array, and an array
//   without a single slot. Never throws.
// - An element that is not a whole number within int range (text, true, null, 1.5, a nested array)
//   reads as 0, an empty slot; its position is added to *nonIntegerSlots so the caller can warn.
//   A whole number written with a fraction (3.0) is that number.
// - SlotsToLayers() cuts the slots into bottles of MaxColorInBottle (the last may hold fewer), and
//   turns each into (colour number, weight) layers bottom first: every slot weighs fullWeight / 4
//   (truncated), neighbouring slots of one number merge before slots below 1 are dropped, so one
//   colour on both sides of an empty slot stays two layers.
// - Write() gives an object whose first member is "slots"; ReadSlots(Write(slots)) is slots for any
//   non-empty slots.

#include "engine/core/Result.h"

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace decant {

class LevelFileFormat {
public:
    LevelFileFormat() = delete;

    // Slots per bottle in a level file.
    static constexpr int MaxColorInBottle = 4;
    // The member under which our own files keep the slot array; it is always written first.
    static constexpr const char* kSlotsMember = "slots";

    // (colour number as written in the file, weight), for one layer.
    using Layer = std::pair<int, int>;
    using Layers = std::vector<Layer>;

    static engine::Result<std::vector<int>> ReadSlots(std::string_view text,
                                                      std::vector<std::size_t>* nonIntegerSlots = nullptr);

    // Bottles for that many slots: a started group of MaxColorInBottle is a bottle.
    static int BottleCount(std::size_t slotCount);
    // Per bottle, its layers bottom first, merged and without empty slots.
    static std::vector<Layers> SlotsToLayers(const std::vector<int>& slots, int fullWeight);
    // One bottle: its slots top first, as in the file.
    static Layers GroupToLayers(std::span<const int> group, int fullWeight);

    // A level file of our own: {"slots": [...]} and, after it, the members of `extraMembers` (an
    // object; anything else adds nothing, and a "slots" member in it is left out). The slot array
    // sits on one line; every further member on a line of its own.
    static std::string Write(const std::vector<int>& slots);
    static std::string Write(const std::vector<int>& slots, const nlohmann::ordered_json& extraMembers);
};

} // namespace decant
