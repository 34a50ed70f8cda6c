/*
 * Looks up the label for a bottle count in the authored table and lends that lookup to a board as
 * a callback.
 */
#include "levels/LevelDifficultCalculate.h"

#include "board/LevelView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"

namespace decant {

LevelDifficult LevelDifficultCalculate::GetDifficult(int bottleCount) const {
    if (const std::optional<LevelDifficult> difficult = DifficultFor(data, bottleCount)) return *difficult;
    engine::Log::Error(gameObject(), "Difficulty Table Is Empty, {0} Bottles Read As Easy", bottleCount);
    return LevelDifficult::Easy;
}

void LevelDifficultCalculate::AttachTo(LevelView& board) {
    // Captures a handle, not a plain this, because the board can outlive the table; a later call
    // then answers Easy.
    board.levelDifficultCalculate = [table = engine::Handle<LevelDifficultCalculate>(this)](int bottleCount) {
        const LevelDifficultCalculate* live = table.Get();
        return live != nullptr ? live->GetDifficult(bottleCount) : LevelDifficult::Easy;
    };
}

} // namespace decant
