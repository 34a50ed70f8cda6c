#pragma once
// Puzzles written as text for the solver's tests: bottles separated by spaces, bottom first, one
// letter per quarter of a bottle (a = colour 1, b = colour 2, ...), neighbouring letters of one
// colour one record unless '|' splits them; "-" is an empty bottle. "aab|b -" is a bottle holding
// a record of 50 a, one of 25 b and another of 25 b, then an empty bottle.

#include "levels/solver/Solver.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace solvertest {

inline decant::solver::Puzzle Parse(std::string_view text, int capacity = 100) {
    const int quarter = capacity / 4;
    decant::solver::Puzzle puzzle;
    puzzle.capacity = capacity;
    std::vector<decant::solver::Layer>* bottle = nullptr;
    bool split = false;
    for (const char c : text) {
        if (c == ' ') {
            bottle = nullptr;
            continue;
        }
        if (bottle == nullptr) bottle = &puzzle.bottles.emplace_back();
        if (c == '-') continue;
        if (c == '|') {
            split = true;
            continue;
        }
        const int color = c - 'a' + 1;
        if (!bottle->empty() && bottle->back().color == color && !split)
            bottle->back().weight += quarter;
        else
            bottle->push_back({color, quarter});
        split = false;
    }
    return puzzle;
}

// The other way, for messages; weights that are not whole quarters print as "(colour:weight)".
inline std::string Text(const decant::solver::Puzzle& puzzle) {
    const int quarter = puzzle.capacity / 4;
    std::string text;
    for (const auto& bottle : puzzle.bottles) {
        if (!text.empty()) text += ' ';
        if (bottle.empty()) text += '-';
        for (std::size_t i = 0; i < bottle.size(); ++i) {
            const auto& layer = bottle[i];
            if (i > 0 && bottle[i - 1].color == layer.color) text += '|';
            if (quarter > 0 && layer.weight % quarter == 0 && layer.color <= 26) {
                text += std::string(static_cast<std::size_t>(layer.weight / quarter),
                                    static_cast<char>('a' + layer.color - 1));
            } else {
                text += "(" + std::to_string(layer.color) + ":" + std::to_string(layer.weight) + ")";
            }
        }
    }
    return text;
}

// A level as the game deals them: `colors` colours of four quarters each shuffled into `colors`
// full bottles, then `empty` empty ones; neighbouring quarters of one colour merged unless the
// coin says to keep them apart (splitShare of the time).
inline decant::solver::Puzzle Deal(int colors, int empty, std::uint32_t seed, double splitShare = 0.0) {
    std::mt19937 random(seed);
    std::vector<int> quarters;
    for (int c = 1; c <= colors; ++c)
        quarters.insert(quarters.end(), 4, c);
    for (std::size_t i = quarters.size() - 1; i > 0; --i)
        std::swap(quarters[i], quarters[random() % (i + 1)]);
    decant::solver::Puzzle puzzle;
    puzzle.capacity = 100;
    puzzle.bottles.resize(static_cast<std::size_t>(colors + empty));
    for (int b = 0; b < colors; ++b) {
        auto& layers = puzzle.bottles[static_cast<std::size_t>(b)];
        for (int q = 0; q < 4; ++q) {
            const int color = quarters[static_cast<std::size_t>(b * 4 + q)];
            const bool split = std::uniform_real_distribution<double>(0.0, 1.0)(random) < splitShare;
            if (!layers.empty() && layers.back().color == color && !split)
                layers.back().weight += 25;
            else
                layers.push_back({color, 25});
        }
    }
    return puzzle;
}

// The same puzzle with its bottles in the order `order` (bottle k of the result is bottle
// order[k]) and colour c renamed to names[c - 1].
inline decant::solver::Puzzle Relabel(const decant::solver::Puzzle& puzzle, const std::vector<int>& order,
                                      const std::vector<int>& names) {
    decant::solver::Puzzle result;
    result.capacity = puzzle.capacity;
    for (const int b : order) {
        auto bottle = puzzle.bottles[static_cast<std::size_t>(b)];
        for (auto& layer : bottle)
            layer.color = names[static_cast<std::size_t>(layer.color - 1)];
        result.bottles.push_back(bottle);
    }
    return result;
}

// Bottles of random records (weights in steps of `step`, each bottle at most the fill line, with a
// few empty ones), `colors` colours.
inline decant::solver::Puzzle RandomBoard(std::mt19937& random, int bottles, int colors, int step) {
    decant::solver::Puzzle puzzle;
    puzzle.capacity = 100;
    for (int b = 0; b < bottles; ++b) {
        auto& layers = puzzle.bottles.emplace_back();
        int room = random() % 4 == 0 ? 0 : 100;
        while (room >= step && random() % 5 != 0) {
            const int weight = step * (1 + static_cast<int>(random() % static_cast<unsigned>(room / step)));
            layers.push_back({1 + static_cast<int>(random() % static_cast<unsigned>(colors)), weight});
            room -= weight;
        }
    }
    return puzzle;
}

// The bottles in a random order, and the colours' names from first upwards, shuffled when asked.
inline decant::solver::Puzzle Renamed(const decant::solver::Puzzle& puzzle, std::mt19937& random, int first,
                                      bool shuffleNames) {
    std::vector<int> order(puzzle.bottles.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    int colors = 0;
    for (const auto& bottle : puzzle.bottles) {
        for (const decant::solver::Layer& layer : bottle)
            colors = std::max(colors, layer.color);
    }
    std::vector<int> names(static_cast<std::size_t>(colors));
    std::iota(names.begin(), names.end(), first);
    if (shuffleNames) std::shuffle(names.begin(), names.end(), random);
    return Relabel(puzzle, order, names);
}

// A random reordering of the bottles, colours kept.
inline decant::solver::Puzzle Reordered(const decant::solver::Puzzle& puzzle, std::mt19937& random) {
    return Renamed(puzzle, random, 1, false);
}

// A random reordering of the bottles and renaming of the colours (to numbers far from 1..n).
inline decant::solver::Puzzle Shuffled(const decant::solver::Puzzle& puzzle, std::mt19937& random) {
    return Renamed(puzzle, random, 40, true);
}

} // namespace solvertest

namespace decant::solver {

// GoogleTest prints puzzles and moves with these.
inline void PrintTo(const Puzzle& puzzle, std::ostream* out) {
    *out << '"' << solvertest::Text(puzzle) << '"';
}
inline void PrintTo(const Move& move, std::ostream* out) {
    *out << move.from << "->" << move.to;
}

} // namespace decant::solver
