/*
 * Switches a label's scene object on or off by comparing two difficulties.
 */
#include "levels/LevelDifficultTextView.h"

#include "engine/core/GameObject.h"

namespace decant {

void LevelDifficultTextView::UpdateCurrentView(LevelDifficult currentDifficult) {
    gameObject().SetActive(currentDifficult == levelDifficult);
}

} // namespace decant
