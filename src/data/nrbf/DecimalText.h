#pragma once
// The save format keeps a decimal number as invariant text. This reads such a text the way the
// format's runtime parses decimals (28-29 significant digits, a scale of at most 28, halves of
// the last digit rounded to even) and gives back the text that runtime prints for the result,
// e.g. " +1,000.50" -> "1000.50", "-0" -> "0", 29 fraction digits -> 28.

#include <optional>
#include <string>
#include <string_view>

namespace decant::nrbf {

enum class DecimalStyle {
    Stream, // as stored in a save: signs before or after, thousands separators, no exponent
    Json,   // as written in the JSON form: a leading sign and an exponent, no separators
};

// Nothing when `text` is no decimal in that style or lies outside the decimal range.
std::optional<std::string> CanonicalDecimal(std::string_view text, DecimalStyle style);

} // namespace decant::nrbf
