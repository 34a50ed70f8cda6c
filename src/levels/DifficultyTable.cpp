/*
 * Labels a bottle count by a scan that stops at the first match, so unsorted bands can hide
 * others.
 */
#include "levels/DifficultyTable.h"

namespace decant {

std::optional<LevelDifficult> DifficultFor(std::span<const BottleToDifficult> table, int bottleCount) {
    if (table.empty()) return std::nullopt;
    for (const BottleToDifficult& band : table) {
        if (band.bottleCount >= bottleCount) return band.difficult;
    }
    return table.back().difficult;
}

} // namespace decant
