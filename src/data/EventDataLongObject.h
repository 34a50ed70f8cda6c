#pragma once
// A shared 64-bit integer value that tells its listeners on every assignment (times, large counts).

#include "data/AbstractEventData.h"

#include <cstdint>

namespace decant {

class EventDataLongObject : public AbstractEventData<std::int64_t> {
public:
    using AbstractEventData::AbstractEventData;
};

} // namespace decant
