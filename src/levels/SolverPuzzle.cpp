/*
 * Flattens level data into plain numbers, telling colours apart by the identity of their colour
 * objects.
 */
#include "levels/SolverPuzzle.h"

#include "core/BottleConfig.h"
#include "core/BottleContents.h"

#include <unordered_map>

namespace decant::solver {

Puzzle FromBottlesData(const BottlesData& data, int fullWeight) {
    // The bottle's own starting list, so that over-full defaults are scaled exactly as it does.
    BottleConfig config;
    config.fullWeight = fullWeight;
    config.fullPercent = 1.0f;
    Puzzle puzzle;
    puzzle.capacity = fullWeight;
    std::unordered_map<const ColorObject*, int> numbers;
    for (const BottleLayers& layers : data) {
        // Added before its layers are read, so an empty bottle keeps its place and indices match
        // the level data's.
        auto& bottle = puzzle.bottles.emplace_back();
        for (const ColorData& layer : BottleContents::DefaultList(config, layers)) {
            if (layer.IsBlank() || layer.weight <= 0) continue;
            // The size is read before inserting, so the first colour gets 1; a known colour keeps
            // its number.
            const auto [it, added] =
                numbers.try_emplace(layer.colorObject, static_cast<int>(numbers.size()) + 1);
            bottle.push_back({it->second, layer.weight});
        }
    }
    return puzzle;
}

} // namespace decant::solver
