#pragma once
// The exponent of a number's text ("e" or "E", an optional sign, at least one digit), read as the
// runtime's number parsers read it: once the digits pass a limit their value is replaced by a
// fixed one, far outside any representable range, so no text of any length overflows the count;
// the caller's range check then turns it into "too large" or "too small".

#include <cstddef>
#include <string_view>

namespace decant::nrbf {

// An exponent value above `limit` becomes `saturated` (both far below a tenth of the int range).
struct ExponentSaturation {
    int limit = 0;
    int saturated = 0;
};

// The exponent at `position` of `text`, with `position` moved past it; 0, with `position` left as
// it was, when no exponent starts there (a lone "e" is no exponent: it is left to the caller).
int ReadExponent(std::string_view text, std::size_t& position, ExponentSaturation saturation);

} // namespace decant::nrbf
