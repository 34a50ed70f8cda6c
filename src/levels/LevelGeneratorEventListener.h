#pragma once
// Runs the authored actions registered for a level index when that index is reached, then passes
// the index on. Attach TriggerNextLevel to a source of new indices (the generator's onNextLevel).
// Lives for the whole run; main thread only.

#include "engine/core/Asset.h"
#include "engine/core/Event.h"

#include <vector>

namespace decant {

// One authored action for one level index.
struct TriggerSpecialEvent {
    int levelIndex = 0;
    engine::EventList<> action;
};

class LevelGeneratorEventListener : public engine::Asset {
public:
    using Asset::Asset;

    // Every trigger of that index, in array order, then onNextLevel with the index.
    void TriggerNextLevel(int levelIndex);

    engine::EventList<int> onNextLevel;
    std::vector<TriggerSpecialEvent> triggers;
};

} // namespace decant
