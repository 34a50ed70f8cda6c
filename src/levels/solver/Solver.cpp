#include "levels/solver/Solver.h"

#include "core/BottleConfig.h"
#include "core/BottleContents.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace decant::solver {

namespace {

int Liquid(const std::vector<Layer>& bottle) {
    int sum = 0;
    for (const Layer& layer : bottle)
        sum += layer.weight;
    return sum;
}

bool OneColor(const std::vector<Layer>& bottle) {
    return std::all_of(bottle.begin(), bottle.end(),
                       [&](const Layer& layer) { return layer.color == bottle.front().color; });
}

// The bottle's own completion: up to the fill line with one colour. Such a bottle ignores taps.
bool Completed(const std::vector<Layer>& bottle, int capacity) {
    return !bottle.empty() && Liquid(bottle) >= capacity && OneColor(bottle);
}

bool IsFull(const std::vector<Layer>& bottle, int capacity) {
    return capacity - Liquid(bottle) < 2;
}

bool IsEmpty(const std::vector<Layer>& bottle) {
    return Liquid(bottle) <= 1;
}

bool IsLegal(const Puzzle& puzzle, Move move) {
    const int count = static_cast<int>(puzzle.bottles.size());
    if (move.from < 0 || move.from >= count || move.to < 0 || move.to >= count || move.from == move.to)
        return false;
    const auto& source = puzzle.bottles[static_cast<std::size_t>(move.from)];
    const auto& target = puzzle.bottles[static_cast<std::size_t>(move.to)];
    // The source must be liftable and the target tappable; then the transfer test.
    if (source.empty() || IsEmpty(source) || Completed(source, puzzle.capacity))
        return false;
    if (Completed(target, puzzle.capacity) || IsFull(target, puzzle.capacity))
        return false;
    return target.empty() || target.back().color == source.back().color;
}

} // namespace

Result Solve(const Puzzle&, const Options&) {
    return {};
}

std::vector<Move> LegalMoves(const Puzzle& puzzle) {
    std::vector<Move> moves;
    const int count = static_cast<int>(puzzle.bottles.size());
    for (int from = 0; from < count; ++from) {
        for (int to = 0; to < count; ++to) {
            if (IsLegal(puzzle, {from, to}))
                moves.push_back({from, to});
        }
    }
    return moves;
}

bool ApplyMove(Puzzle& puzzle, Move move) {
    if (!IsLegal(puzzle, move))
        return false;
    auto& source = puzzle.bottles[static_cast<std::size_t>(move.from)];
    auto& target = puzzle.bottles[static_cast<std::size_t>(move.to)];
    Layer& top = source.back();
    const int color = top.color;
    const int amount = std::min(puzzle.capacity - Liquid(target), top.weight);
    top.weight -= amount;
    if (top.weight <= 0)
        source.pop_back();
    if (!target.empty() && target.back().color == color)
        target.back().weight += amount;
    else
        target.push_back({color, amount});
    return true;
}

bool IsSolved(const Puzzle& puzzle) {
    return std::all_of(puzzle.bottles.begin(), puzzle.bottles.end(), [&](const auto& bottle) {
        return OneColor(bottle) && (IsEmpty(bottle) || IsFull(bottle, puzzle.capacity));
    });
}

Puzzle FromBottlesData(const BottlesData& data, int fullWeight) {
    // The bottle's own starting list, so that over-full defaults are scaled exactly as it does.
    BottleConfig config;
    config.fullWeight = fullWeight;
    config.fullPercent = 1.0f;
    Puzzle puzzle;
    puzzle.capacity = fullWeight;
    std::unordered_map<const ColorObject*, int> numbers;
    for (const BottleLayers& layers : data) {
        auto& bottle = puzzle.bottles.emplace_back();
        for (const ColorData& layer : BottleContents::DefaultList(config, layers)) {
            if (layer.IsBlank() || layer.weight <= 0)
                continue;
            const auto [it, added] =
                numbers.try_emplace(layer.colorObject, static_cast<int>(numbers.size()) + 1);
            bottle.push_back({it->second, layer.weight});
        }
    }
    return puzzle;
}

} // namespace decant::solver
