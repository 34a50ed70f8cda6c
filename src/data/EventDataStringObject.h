#pragma once
// A shared text value that tells its listeners on every assignment. The text may be null (an empty
// optional), which is not the same as empty text; its GetValueString() is "" either way.

#include "data/AbstractEventData.h"

#include <optional>
#include <string>

namespace decant {

class EventDataStringObject : public AbstractEventData<std::optional<std::string>> {
public:
    using AbstractEventData::AbstractEventData;
};

} // namespace decant
