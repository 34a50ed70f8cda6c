#pragma once
// One label element of the difficulty display (a text or picture for one difficulty): shown only
// while the level's difficulty is its own.

#include "core/LevelDifficult.h"
#include "engine/core/Component.h"

namespace decant {

class LevelDifficultTextView : public engine::Component {
public:
    // Activates this element's scene object when currentDifficult is levelDifficult, else
    // deactivates it.
    void UpdateCurrentView(LevelDifficult currentDifficult);

    // The difficulty this element stands for.
    LevelDifficult levelDifficult = LevelDifficult::Easy;
};

} // namespace decant
