#pragma once
// A shared 32-bit integer value that tells its listeners on every assignment (a counter, an index).

#include "data/AbstractEventData.h"

#include <cstdint>

namespace decant {

class EventDataIntObject : public AbstractEventData<std::int32_t> {
public:
    using AbstractEventData::AbstractEventData;
};

} // namespace decant
