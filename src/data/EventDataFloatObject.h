#pragma once
// A shared 32-bit float value that tells its listeners on every assignment.

#include "data/AbstractEventData.h"

namespace decant {

class EventDataFloatObject : public AbstractEventData<float> {
public:
    using AbstractEventData::AbstractEventData;
};

} // namespace decant
