/*
 * Scans the exponent with its own cursor and stores that in `position` after at least one digit,
 * so "e+" returns 0 and leaves the caller at the "e".
 */
#include "data/nrbf/ExponentText.h"

namespace decant::nrbf {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

int ReadExponent(std::string_view text, std::size_t& position, ExponentSaturation saturation) {
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    if (at(position) != 'e' && at(position) != 'E') return 0;
    std::size_t p = position + 1;
    bool negative = false;
    if (at(p) == '+' || at(p) == '-') {
        negative = at(p) == '-';
        ++p;
    }
    if (!IsDigit(at(p))) return 0;
    int value = 0;
    for (; IsDigit(at(p)); ++p) {
        value = value * 10 + (at(p) - '0');
        // With 1000 and 9999, a further digit makes at least 99990, which becomes 9999 again.
        if (value > saturation.limit) value = saturation.saturated;
    }
    position = p;
    return negative ? -value : value;
}

} // namespace decant::nrbf
