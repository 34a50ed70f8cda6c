/*
 * Builds a bottle's starting layers and then reads or edits them, scanning the list afresh on each
 * query, so no cached index can go stale. The searches for the top coloured layer and the blank
 * layer underlie the weight, completion and receiving rules, and a missing layer becomes 0, null
 * or false. Receiving liquid shifts weight from blank to coloured and keeps the sum, while setting
 * or removing a coloured layer leaves the blank one alone, so the caller must keep the balance.
 * Returned pointers aim into the vector and die when it is replaced or a record is inserted or
 * erased.
 */
#include "core/BottleContents.h"

#include "core/BottleConfig.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace decant {

namespace {

// Each weight times fullWeight / sum, floored, then the units the floors lost go one each to the
// layers that lost most (earlier first on ties): in proportion, and the sum is exactly fullWeight.
void ScaleToFit(std::vector<ColorData>& layers, std::int64_t sum, int fullWeight) {
    struct Share {
        std::size_t index;
        std::int64_t remainder;
    };
    std::vector<Share> shares;
    std::int64_t given = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // Widened to 64 bits before multiplying, as weight times fullWeight may not fit an int.
        // Weights 5, 5, 5 with fullWeight 10 give 50 / 15 = 3 remainder 5 each, so 9 units are
        // given and one is left.
        const std::int64_t scaled = static_cast<std::int64_t>(layers[i].weight) * fullWeight;
        layers[i].weight = static_cast<int>(scaled / sum);
        given += layers[i].weight;
        shares.push_back({i, scaled % sum});
    }
    std::stable_sort(shares.begin(), shares.end(),
                     [](const Share& a, const Share& b) { return a.remainder > b.remainder; });
    // The floors lose less than one unit per layer, so one pass always hands out the rest. In the
    // 5, 5, 5 case the tie goes to the first layer: 4, 3, 3.
    for (std::size_t k = 0; given < fullWeight && k < shares.size(); ++k, ++given) {
        layers[shares[k].index].weight += 1;
    }
}

} // namespace

std::vector<ColorData> BottleContents::DefaultList(const BottleConfig& config,
                                                   std::span<const ColorData> defaults) {
    std::vector<ColorData> list;
    list.reserve(defaults.size() + 1);
    std::int64_t sum = 0;
    for (const ColorData& layer : defaults) {
        // Negative weights are an authoring fault; they would make the blank layer overfill.
        list.emplace_back(layer.colorObject, std::max(layer.weight, 0));
        sum += list.back().weight;
    }
    const int fullWeight = config.FullWeight();
    if (sum > fullWeight) {
        ScaleToFit(list, sum, fullWeight);
        sum = fullWeight;
    }
    // Added after any scaling, so the weights sum to the total capacity: with a capacity of 12 and
    // a fill line at 10, layers weighing 15 shrink to 10 and the blank layer gets 2.
    list.emplace_back(nullptr, config.TotalWeightInBottle() - static_cast<int>(sum));
    return list;
}

int BottleContents::LastColorIndex() const {
    // A signed index lets the loop end by passing below 0; an unsigned one would wrap around on an
    // empty or all-blank list.
    for (int i = static_cast<int>(_colors.size()) - 1; i >= 0; --i) {
        if (!_colors[static_cast<std::size_t>(i)].IsBlank()) return i;
    }
    return -1;
}

ColorData* BottleContents::LastColor() {
    const int index = LastColorIndex();
    return index < 0 ? nullptr : &_colors[static_cast<std::size_t>(index)];
}

const ColorData* BottleContents::LastColor() const {
    const int index = LastColorIndex();
    return index < 0 ? nullptr : &_colors[static_cast<std::size_t>(index)];
}

ColorData* BottleContents::LastTransparentColor() {
    for (auto it = _colors.rbegin(); it != _colors.rend(); ++it) {
        if (it->IsBlank()) return &*it;
    }
    return nullptr;
}

const ColorData* BottleContents::LastTransparentColor() const {
    // The non-const overload only searches and writes nothing, so casting const away here cannot
    // alter the object.
    return const_cast<BottleContents*>(this)->LastTransparentColor();
}

const ColorObject* BottleContents::LastColorObject() const {
    const ColorData* last = LastColor();
    return last ? last->colorObject : nullptr;
}

int BottleContents::LastColorWeight() const {
    const ColorData* last = LastColor();
    return last ? last->weight : 0;
}

bool BottleContents::SetLastColorWeight(int weight) {
    ColorData* last = LastColor();
    if (!last) return false;
    // The blank layer is not adjusted, so a caller that changes this weight must move the
    // difference elsewhere to keep the sum at capacity.
    last->weight = weight;
    return true;
}

int BottleContents::TotalWeight() const {
    return _config->TotalWeightInBottle();
}

int BottleContents::FullWeight() const {
    return _config->FullWeight();
}

int BottleContents::BlankWeight() const {
    const ColorData* blank = LastTransparentColor();
    return blank ? blank->weight : 0;
}

int BottleContents::ColorCount() const {
    return static_cast<int>(
        std::count_if(_colors.begin(), _colors.end(), [](const ColorData& c) { return !c.IsBlank(); }));
}

int BottleContents::FreeWeightCanBuff() const {
    // Promised weight counts as used before it arrives, so two pours cannot claim the same room.
    // With 6 blank, a minimum of 2 and 3 promised, 1 is left, which IsFull already reads as full.
    return BlankWeight() - _config->MinFreeWeight() - _addingWeight;
}

float BottleContents::CurrentFullPercent() const {
    return static_cast<float>(TotalWeight() - BlankWeight()) / static_cast<float>(FullWeight());
}

bool BottleContents::Completed() const {
    // More blank than the head space means the liquid is below the fill line: with capacity 12 and
    // fullWeight 10, a blank weight of 3 fails and 2 passes.
    if (BlankWeight() > TotalWeight() - FullWeight()) return false;
    const ColorData* last = LastColor();
    if (!last) return false;
    // One colour split over several records (a shuffle, a level file with a gap) still counts.
    return std::all_of(_colors.begin(), _colors.end(), [last](const ColorData& c) {
        return c.IsBlank() || c.colorObject == last->colorObject;
    });
}

bool BottleContents::BuffColors(const ColorData& colorData) {
    ColorData* blank = LastTransparentColor();
    if (!blank || colorData.IsBlank()) return false;
    ColorData* last = LastColor();
    // The same amount leaves the blank layer and enters a coloured one: blank 6 and top 4 become 4
    // and 6 after receiving 2. It is not compared with the room left, so the caller must keep it
    // within bounds.
    blank->weight -= colorData.weight;
    if (last && last->colorObject == colorData.colorObject) {
        last->weight += colorData.weight;
        return true;
    }
    // Insert just before the blank layer (the last record); pointers into the list die here.
    _colors.insert(_colors.end() - 1, colorData.Clone());
    return true;
}

ColorData* BottleContents::ColorAt(int index) {
    if (index < 0 || index >= static_cast<int>(_colors.size())) return nullptr;
    return &_colors[static_cast<std::size_t>(index)];
}

// Weight of the removed layer is not returned to the blank one, so the sum holds only if the layer
// was already drained to 0. Later records move down one index.
void BottleContents::RemoveColorAt(int index) {
    if (index < 0 || index >= static_cast<int>(_colors.size())) return;
    if (_colors[static_cast<std::size_t>(index)].IsBlank()) return;
    _colors.erase(_colors.begin() + index);
}

} // namespace decant
