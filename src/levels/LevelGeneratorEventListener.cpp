#include "levels/LevelGeneratorEventListener.h"

namespace decant {

void LevelGeneratorEventListener::TriggerNextLevel(int levelIndex) {
    // By index and bounds-checked each time: an action may add triggers.
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i].levelIndex == levelIndex) triggers[i].action.Invoke();
    }
    onNextLevel.Invoke(levelIndex);
}

} // namespace decant
