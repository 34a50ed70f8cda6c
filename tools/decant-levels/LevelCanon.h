#pragma once
// One text per level up to colour renaming and bottle order, so that two levels are the same
// puzzle exactly when their canonical forms are equal.
//
// The form is the smallest, over every order of the bottles, of the bottles' slots written one
// after another (four per bottle, top first, as in the file) with the colours renumbered 1, 2, ...
// by first appearance. Renumbering by first appearance forgets the colour names; taking the
// smallest order forgets the bottle order; and the form is itself a level of the same puzzle, so
// equal forms mean the same puzzle.

#include <string>
#include <vector>

namespace decant {

class LevelCanon {
public:
    LevelCanon() = delete;

    // `slots` as in a level file: four per bottle (a short last group is padded with empty slots),
    // 0 for an empty slot, colours >= 1.
    static std::string Of(const std::vector<int>& slots);
};

} // namespace decant
