#pragma once
// A quick reader for JSON as the save's form prints it, beside the general parser (ReadJson):
// it gives the same events for what it takes, and declines at anything it is not sure of (a
// broken text above all), so that the general parser reads the text again with its own messages.

#include "data/nrbf/JsonSyntax.h"

#include <string_view>

namespace decant::nrbf {

// True when the whole text was read into `events`; false when it declined, after giving some of
// the events: `events` must then be thrown away.
bool ReadQuickJson(std::string_view text, JsonEvents& events);

} // namespace decant::nrbf
