#pragma once
// A shared 64-bit float value that tells its listeners on every assignment.

#include "data/AbstractEventData.h"

namespace decant {

class EventDataDoubleObject : public AbstractEventData<double> {
public:
    using AbstractEventData::AbstractEventData;
};

} // namespace decant
