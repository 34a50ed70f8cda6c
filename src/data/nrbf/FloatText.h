#pragma once
// Floating-point numbers as text, exactly as the save format's runtime writes and reads them, so
// that the JSON form of a save matches the reference reader digit for digit.
//
// Text: the "round-trip" form. A double is printed with 15 significant digits when the runtime's
// own parser reads those back to the same value, else with 17; a float with 7, else 9. Digits are
// rounded half away from zero; the layout is the general one (plain for decimal exponents -5 < e <
// digits, else d.dddE+XX with at least two exponent digits); zero of either sign is "0"; and
// "NaN", "Infinity", "-Infinity".
//
// Parsing: the runtime's parser, which is not correctly rounded: it uses at most 18 significant
// digits and two 64-bit multiplications by tabled powers of ten, and may end one unit in the last
// place away from the nearest double. Accepts surrounding blanks, a leading sign, ',' group
// separators before the point, an exponent, and "NaN" / "Infinity" / "-Infinity". A zero result is
// always +0. Nothing on malformed text or when the result overflows.

#include <optional>
#include <string>
#include <string_view>

namespace decant::nrbf {

std::string DoubleText(double value);
std::string SingleText(float value);

std::optional<double> ParseDoubleText(std::string_view text);
// Read as a double first, then narrowed to a float; overflowing the float fails.
std::optional<float> ParseSingleText(std::string_view text);

} // namespace decant::nrbf
