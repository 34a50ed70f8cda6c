/*
 * Turns decimal text into canonical text in three stages: the characters become digits with a
 * power of ten, those become a 96-bit mantissa with a scale of 0 to 28, and that is printed. The
 * first two stages can refuse the input, which ends the conversion with no result. The style
 * affects just the first stage. Trailing zeros survive as part of the scale, so "1.50" and "1.5"
 * stay different texts.
 */
#include "data/nrbf/DecimalText.h"

#include "data/nrbf/ExponentText.h"

#include <algorithm>
#include <cstdint>

namespace decant::nrbf {
namespace {

__extension__ typedef unsigned __int128 U128;

// Digits kept while parsing; later ones only move the decimal point.
constexpr int kMaxDigits = 50;
// The largest 96-bit mantissa, 79228162514264337593543950335, has 29 digits.
constexpr int kDecimalPrecision = 29;
constexpr int kMaxScale = 28;
// The reference writer reads a decimal's exponent as the runtime reads any number's: past 1000 it
// counts as 9999.
constexpr ExponentSaturation kExponentSaturation{1000, 9999};

bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

struct ParsedNumber {
    std::string digits; // significant digits, no leading zeros
    // "12.5" is kept as digits "125" with scale 2, and "0.05" as "5" with scale -1.
    int scale = 0;      // the value is 0.<digits> * 10^scale
    bool negative = false;
};

std::optional<ParsedNumber> ParseNumber(std::string_view text, DecimalStyle style) {
    const bool thousands = style == DecimalStyle::Stream;
    const bool trailingSign = style == DecimalStyle::Stream;
    const bool exponent = style == DecimalStyle::Json;
    ParsedNumber number;
    std::size_t p = 0;
    // Gives '\0' past the end, so the scans need no bounds checks. A real NUL inside the text also
    // stops them, and the length test at the end then refuses it.
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };

    while (IsWhite(at(p)))
        ++p;
    bool signSeen = false;
    if (at(p) == '+' || at(p) == '-') {
        number.negative = at(p) == '-';
        signSeen = true;
        ++p;
    }
    bool anyDigit = false;
    bool nonZero = false;
    bool point = false;
    int kept = 0;
    for (;; ++p) {
        const char c = at(p);
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (c != '0' || nonZero) {
                if (kept < kMaxDigits) {
                    number.digits.push_back(c);
                    ++kept;
                }
                // Digits before the point raise the scale even when they are no longer kept, so a
                // long integer keeps its magnitude.
                if (!point) ++number.scale;
                nonZero = true;
            } else if (point) {
                --number.scale;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else if (c == ',' && thousands && anyDigit && !point) {
            // A group separator: carries no value.
        } else {
            break;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (exponent) number.scale += ReadExponent(text, p, kExponentSaturation);
    for (;; ++p) {
        const char c = at(p);
        if (p < text.size() && IsWhite(c)) continue;
        // A trailing sign counts if no sign came before, and blanks may stand on either side of
        // it.
        if (trailingSign && !signSeen && (c == '+' || c == '-')) {
            number.negative = c == '-';
            signSeen = true;
            continue;
        }
        break;
    }
    // Whatever was not consumed, such as a lone "e" or a second point, makes the whole text
    // invalid.
    if (p != text.size()) return std::nullopt;
    if (!nonZero && !point) number.negative = false;
    return number;
}

struct DecimalValue {
    U128 mantissa = 0;
    int scale = 0;
    bool negative = false;
};

// Whether ten times `m` plus `digit` still fits in 96 bits, as the runtime decides it.
bool RoomForDigit(U128 m, char digit) {
    // This is 7922816251426433759354395033. Ten times it plus 5 is exactly 2^96 - 1, so at the
    // limit itself 5 is the largest digit that fits.
    const U128 limit =
        (static_cast<U128>(0x19999999u) << 64) | (static_cast<U128>(0x99999999u) << 32) | 0x99999999u;
    return m < limit || (m == limit && digit <= '5');
}

std::optional<DecimalValue> ToDecimal(const ParsedNumber& number) {
    DecimalValue value;
    int e = number.scale;
    const std::string& digits = number.digits;
    if (digits.empty()) {
        // Zero keeps its fraction places but no positive power: "0.00" has scale -2 and prints as
        // "0.00", while "0e5" prints as "0".
        e = std::min(e, 0);
    } else {
        // The value is at least 0.1 * 10^e, so from e = 30 on it is 10^29 or more and cannot fit.
        if (e > kDecimalPrecision) return std::nullopt;
        std::size_t p = 0;
        const auto at = [&](std::size_t i) { return i < digits.size() ? digits[i] : '\0'; };
        // Takes digits while there is room, and pads with zeros while e is still positive: "1.5e3"
        // starts with e = 4, takes 1 and 5, then two zeros, giving 1500. It stops at 28 fraction
        // places or when the mantissa is full.
        while ((e > 0 || (at(p) != '\0' && e > -kMaxScale)) && RoomForDigit(value.mantissa, at(p))) {
            value.mantissa *= 10;
            if (at(p) != '\0') value.mantissa += static_cast<unsigned>(at(p++) - '0');
            --e;
        }
        const char roundDigit = at(p);
        if (roundDigit >= '5') {
            bool round = true;
            // The last digit taken decides a tie: with 28 places kept, a final 25 rounds to 2 and
            // a final 35 to 4.
            const char previous = p > 0 ? digits[p - 1] : '0';
            if (roundDigit == '5' && (previous - '0') % 2 == 0) {
                // A tie only when what follows (up to twenty more digits) is all zero.
                std::size_t q = p + 1;
                int count = 20;
                while (at(q) == '0' && count != 0) {
                    ++q;
                    --count;
                }
                if (at(q) == '\0' || count == 0) round = false;
            }
            if (round) {
                value.mantissa += 1;
                if (value.mantissa >> 96) {
                    // The mantissa has become 2^96, so it is replaced by a tenth of that, rounded
                    // up to 7922816251426433759354395034, and e goes up by one to make up for it.
                    value.mantissa = (static_cast<U128>(0x19999999u) << 64) |
                                     (static_cast<U128>(0x99999999u) << 32) | 0x9999999Au;
                    ++e;
                }
            }
        }
    }
    // A positive e means the mantissa filled up before the integer part was complete, or that
    // rounding overflowed it: 79228162514264337593543950335.5 ends here.
    if (e > 0) return std::nullopt;
    // At e = -29 or lower the value is under half of the last place, so a 1 that rounding may have
    // added is cleared again.
    if (e <= -kDecimalPrecision) {
        value.mantissa = 0;
        value.scale = kMaxScale;
    } else {
        value.scale = -e;
    }
    value.negative = number.negative;
    return value;
}

std::string Print(const DecimalValue& value) {
    std::string digits;
    U128 m = value.mantissa;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    // Leaves at least one digit before the point: mantissa 5 with scale 2 becomes "005" and prints
    // as "0.05".
    while (static_cast<int>(digits.size()) <= value.scale)
        digits.push_back('0');
    std::reverse(digits.begin(), digits.end());
    std::string out;
    if (value.negative && value.mantissa != 0) out.push_back('-');
    const std::size_t integerDigits = digits.size() - static_cast<std::size_t>(value.scale);
    out.append(digits, 0, integerDigits);
    if (value.scale > 0) {
        out.push_back('.');
        out.append(digits, integerDigits, std::string::npos);
    }
    return out;
}

} // namespace

std::optional<std::string> CanonicalDecimal(std::string_view text, DecimalStyle style) {
    const auto number = ParseNumber(text, style);
    if (!number) return std::nullopt;
    const auto value = ToDecimal(*number);
    if (!value) return std::nullopt;
    return Print(*value);
}

} // namespace decant::nrbf
