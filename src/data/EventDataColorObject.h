#pragma once
// A shared colour value (r, g, b, a floats) that tells its listeners on every assignment.

#include "data/AbstractEventData.h"
#include "engine/core/Math.h"

namespace decant {

class EventDataColorObject : public AbstractEventData<engine::Color> {
public:
    using AbstractEventData::AbstractEventData;
};

} // namespace decant
