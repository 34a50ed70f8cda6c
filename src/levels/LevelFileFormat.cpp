/*
 * Converts between the text of a level file, a flat list of slots and weighted layers per bottle.
 * Reading goes from ReadSlots to SlotsToLayers, which hands each group of slots to GroupToLayers;
 * Write goes from slots back to text. No state is kept between calls, and bad input to ReadSlots
 * comes back as an error value.
 */
#include "levels/LevelFileFormat.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace decant {
namespace {

using Node = nlohmann::ordered_json;

// A whole number inside int's range, however it was written (7, 7.0); nothing for anything else.
std::optional<int> WholeInt(const Node& node) {
    // A double holds both int limits exactly, so the range test on fractions below is exact.
    constexpr auto kMin = static_cast<double>(std::numeric_limits<int>::min());
    constexpr auto kMax = static_cast<double>(std::numeric_limits<int>::max());
    // Tested first because is_number_integer() is also true for unsigned values, and one too large
    // for int64 would wrap: 18446744073709551615 would read as -1.
    if (node.is_number_unsigned()) {
        const auto value = node.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(value);
    }
    if (node.is_number_integer()) {
        const auto value = node.get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(value);
    }
    if (node.is_number_float()) {
        const double value = node.get<double>();
        // The range is tested before the cast, since casting a double outside int's range is
        // undefined. 7.0 equals its truncated value and passes; 1.5 truncates to 1 and is refused.
        if (!std::isfinite(value) || std::trunc(value) != value || value < kMin || value > kMax)
            return std::nullopt;
        return static_cast<int>(value);
    }
    return std::nullopt;
}

} // namespace

engine::Result<std::vector<int>> LevelFileFormat::ReadSlots(std::string_view text,
                                                            std::vector<std::size_t>* nonIntegerSlots) {
    Node root;
    try {
        // The parser skips a leading byte order mark and refuses trailing text.
        root = Node::parse(text.begin(), text.end());
    } catch (const Node::exception& e) {
        return engine::Error{fmt::format("not valid JSON ({0})", e.what())};
    }
    if (!root.is_array() && !root.is_object())
        return engine::Error{"the root is neither an array nor an object"};
    // Must come before the next line, as an empty container has no first element to refer to.
    if (root.empty()) return engine::Error{"the root holds no element"};
    // ordered_json keeps members in the order of the text; the plain json type would sort them by
    // name and could pick another member.
    const Node& first = root.is_array() ? root.front() : root.begin().value();
    if (!first.is_array()) return engine::Error{"the first element of the root is not an array"};
    if (first.empty()) return engine::Error{"the slot array holds no bottle"};
    std::vector<int> slots;
    slots.reserve(first.size());
    for (const Node& element : first) {
        const std::optional<int> number = WholeInt(element);
        // The size before the push is this element's position: [3, true, 1] records position 1 and
        // gives slots 3, 0, 1.
        if (!number && nonIntegerSlots != nullptr) nonIntegerSlots->push_back(slots.size());
        slots.push_back(number.value_or(0));
    }
    return slots;
}

int LevelFileFormat::BottleCount(std::size_t slotCount) {
    // Rounds up: 8 slots give 11 / 4 = 2 bottles, 9 give 12 / 4 = 3, and 0 give none.
    return static_cast<int>((slotCount + MaxColorInBottle - 1) / MaxColorInBottle);
}

std::vector<LevelFileFormat::Layers> LevelFileFormat::SlotsToLayers(const std::vector<int>& slots,
                                                                    int fullWeight) {
    std::vector<Layers> bottles;
    bottles.reserve(static_cast<std::size_t>(BottleCount(slots.size())));
    const std::span<const int> all(slots);
    for (std::size_t start = 0; start < all.size(); start += MaxColorInBottle) {
        // Shortens the last group to what is left: 10 slots are cut into 4, 4 and 2.
        const std::size_t count = std::min<std::size_t>(MaxColorInBottle, all.size() - start);
        bottles.push_back(GroupToLayers(all.subspan(start, count), fullWeight));
    }
    return bottles;
}

LevelFileFormat::Layers LevelFileFormat::GroupToLayers(std::span<const int> group, int fullWeight) {
    const int slotWeight = fullWeight / MaxColorInBottle;
    // Runs of one number, bottom first. Empty slots take part in the runs: merging comes before
    // they are dropped, so they keep the layers on either side apart.
    Layers runs;
    // Walks backwards because the file lists the top slot first. With fullWeight 4, the group 1,
    // 0, 1, 1 gives the runs (1, 2), (0, 1), (1, 1), and dropping the empty one leaves (1, 2), (1,
    // 1).
    for (auto slot = group.rbegin(); slot != group.rend(); ++slot) {
        if (!runs.empty() && runs.back().first == *slot)
            runs.back().second += slotWeight;
        else
            runs.emplace_back(*slot, slotWeight);
    }
    std::erase_if(runs, [](const Layer& layer) { return layer.first < 1; });
    return runs;
}

std::string LevelFileFormat::Write(const std::vector<int>& slots) {
    // A default Node is null, not an object, so no further members are written.
    return Write(slots, Node());
}

std::string LevelFileFormat::Write(const std::vector<int>& slots, const Node& extraMembers) {
    // The slot array has to come first, since ReadSlots looks only at the first member. Doubled
    // braces are fmt's way to print a single one.
    std::string text = fmt::format("{{\n    \"{0}\": [{1}]", kSlotsMember, fmt::join(slots, ", "));
    if (extraMembers.is_object()) {
        for (const auto& [name, value] : extraMembers.items()) {
            if (name == kSlotsMember) continue;
            // Dumping the name as a JSON string adds its quotes and escapes.
            text += fmt::format(",\n    {0}: {1}", Node(name).dump(), value.dump());
        }
    }
    text += "\n}\n";
    return text;
}

} // namespace decant
