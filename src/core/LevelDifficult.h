#pragma once
// The difficulty label of a level, derived from its number of bottles.

namespace decant {

enum class LevelDifficult { Easy = 0, Normal = 1, Hard = 2, VeryHard = 3 };

} // namespace decant
