#pragma once
// The text of a value asset's value, as GetValueString() gives it. Machines read these texts (the
// save, analytics), so they never depend on the process locale: "." is always the decimal point.
//
//   bool            "True" / "False"
//   integers        decimal
//   float, double   general form: the shortest digits that read back to the same value. Written
//                   plainly (0.1, 1, 0.0001, 123456789012345) unless the magnitude is below 1E-04
//                   or the integer part would need more than max(digits, 7) places for float,
//                   max(digits, 15) for double; then as d.dddE+XX with a signed exponent of at
//                   least two digits (1E-05, 1E+07 for a float, 1E+15 for a double).
//                   "NaN", "Infinity", "-Infinity"; negative zero is "-0"
//   text            unchanged; null text gives ""
//   colour          "RGBA(r, g, b, a)", each channel with three decimals, rounded half to even
//   colour record   "SerializedColor": it has no members, so its type name is all there is

#include "data/DataValue.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <optional>
#include <string>

namespace decant {

std::string ValueText(bool value);
std::string ValueText(std::int32_t value);
std::string ValueText(std::int64_t value);
std::string ValueText(float value);
std::string ValueText(double value);
std::string ValueText(const std::optional<std::string>& value);
std::string ValueText(const engine::Color& value);
std::string ValueText(const SerializedColor& value);

} // namespace decant
