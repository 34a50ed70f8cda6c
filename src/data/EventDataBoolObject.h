#pragma once
// A shared true/false value that tells its listeners on every assignment (a switch, a flag).

#include "data/AbstractEventData.h"

namespace decant {

class EventDataBoolObject : public AbstractEventData<bool> {
public:
    using AbstractEventData::AbstractEventData;
};

} // namespace decant
