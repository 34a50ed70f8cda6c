#include "levels/LevelDifficultCalculate.h"

#include "core/LevelView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"

namespace decant {

LevelDifficult LevelDifficultCalculate::GetDifficult(int bottleCount) const {
    if (data.empty()) {
        engine::Log::Error(gameObject(), "Difficulty Table Is Empty, {0} Bottles Read As Easy", bottleCount);
        return LevelDifficult::Easy;
    }
    for (const BottleToDifficult& band : data) {
        if (band.bottleCount >= bottleCount)
            return band.difficult;
    }
    return data.back().difficult;
}

void LevelDifficultCalculate::AttachTo(LevelView& board) {
    board.levelDifficultCalculate = [table = engine::Handle<LevelDifficultCalculate>(this)](int bottleCount) {
        const LevelDifficultCalculate* live = table.Get();
        return live != nullptr ? live->GetDifficult(bottleCount) : LevelDifficult::Easy;
    };
}

} // namespace decant
