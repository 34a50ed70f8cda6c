#pragma once
// The difficulty table of a level template: bands of bottle counts, each with its label. The board
// reads it through its levelDifficultCalculate (AttachTo wires that).
//
// Rules callers rely on: `data` is in ascending order of bottleCount; a count is labelled by the
// first band whose bottleCount is at least the count, and a count past the last band by the last
// band. An empty table logs an error and answers Easy.

#include "core/LevelDifficult.h"
#include "engine/core/Component.h"
#include "levels/DifficultyTable.h"

#include <vector>

namespace decant {

class LevelView;

class LevelDifficultCalculate : public engine::Component {
public:
    LevelDifficult GetDifficult(int bottleCount) const;

    // Makes the board ask this table; a table destroyed before the board leaves it with none.
    void AttachTo(LevelView& board);

    std::vector<BottleToDifficult> data;
};

} // namespace decant
