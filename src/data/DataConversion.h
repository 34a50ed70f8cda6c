#pragma once
// Converts a stored value to the kind a reader asks for, as the save format's runtime converts
// boxed values, so a save written under one kind reads under another:
//   - integer kinds to each other: the same number, or no answer when it does not fit;
//   - floating to integer: rounded to the nearest, halves to even; NaN or out of range: no answer;
//   - integer to floating, float to double and back: the nearest value;
//   - bool to a number: 1 or 0; a number to bool: not zero (NaN counts as not zero);
//   - text to bool: "True" or "False" in any letter case, blanks around ignored;
//   - text to an integer: [blanks][+|-]digits[blanks]; to a floating kind: the same with a
//     decimal point, an exponent and "," between integer digits allowed, or "NaN", "Infinity",
//     "-Infinity" in any letter case; a magnitude too large for the kind reads as infinity.
//     Texts are read the same way on every machine: "." is always the decimal point;
//   - bool, numbers, characters, decimals and date-times to text: their text form (ValueText.h);
//   - null to text or to the session list: null;
//   - a value of the asked kind: itself (a list is the very list held).
// Every other pair (null to a value kind, a time span, colour or list to anything else, text that
// does not parse) has no answer.

#include "data/DataKind.h"
#include "data/DataValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace decant {

// A DataValue of `kind` (or Null where the kind allows it), or nothing when it cannot convert.
std::optional<DataValue> ConvertData(const DataValue& value, DataKind kind);

// The text form of any stored value, for log lines: what ConvertData gives for text where it
// answers, "" for null, and the record's type name for the kinds with no text of their own.
std::string DataValueText(const DataValue& value);

// The stored value's kind as log lines name it ("Int32", "String", "null").
std::string_view DataValueKindName(const DataValue& value);
std::string_view DataKindName(DataKind kind);

} // namespace decant
