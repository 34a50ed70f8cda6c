#pragma once
// Date-times and time spans as the save's JSON form prints them for people:
//   date-time  "yyyy-MM-ddTHH:mm:ss.fffffff"   (the ticks as they are, whatever their kind)
//   time span  "[-][d.]hh:mm:ss[.fffffff]"     (days and the fraction only when not zero)

#include "data/DataValue.h"

#include <string>

namespace decant::nrbf {

std::string DateTimeText(const DateTime& time);
std::string TimeSpanText(const TimeSpan& span);

} // namespace decant::nrbf
