/*
 * Converts between floating-point values and text, reproducing the runtime's results down to its
 * rounding. Parsing splits the text into digits and a power of ten, then builds the bits of a
 * double with 64-bit integer arithmetic; a float is narrowed from that double. Printing rounds to
 * a short digit count, runs those digits through the same conversion, and falls back to a longer
 * count if the value does not come back. A change to the conversion or its tables can therefore
 * alter printed texts as well as parsed values.
 */
#include "data/nrbf/FloatText.h"

#include "data/nrbf/ExponentText.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace decant::nrbf {
namespace {

// ---------------------------------------------------------------- parsing

// Normalised 64-bit mantissas of 10^1..10^15 and 10^-1..10^-15, of 10^16k and 10^-16k for
// k = 1..21, and the binary exponents of the positive powers (value = mantissa / 2^64 * 2^exp;
// a negative power uses 1 - exp). The negative powers and the large ones are the runtime's own
// figures, a few units off the nearest value; its results depend on exactly these.
constexpr std::array<std::uint64_t, 30> kPowers10 = {
    0xa000000000000000, 0xc800000000000000, 0xfa00000000000000, 0x9c40000000000000, 0xc350000000000000,
    0xf424000000000000, 0x9896800000000000, 0xbebc200000000000, 0xee6b280000000000, 0x9502f90000000000,
    0xba43b74000000000, 0xe8d4a51000000000, 0x9184e72a00000000, 0xb5e620f480000000, 0xe35fa931a0000000,
    0xcccccccccccccccd, 0xa3d70a3d70a3d70b, 0x83126e978d4fdf3c, 0xd1b71758e219652e, 0xa7c5ac471b478425,
    0x8637bd05af6c69b7, 0xd6bf94d5e57a42be, 0xabcc77118461ceff, 0x89705f4136b4a599, 0xdbe6fecebdedd5c2,
    0xafebff0bcb24ab02, 0x8cbccc096f5088cf, 0xe12e13424bb40e18, 0xb424dc35095cd813, 0x901d7cf73ab0acdc,
};
// For 10^1 the mantissa 0xa000000000000000 is 0.625 of 2^64, and 0.625 * 2^4 = 10. For 10^-1 the
// fraction is 0.8, and 0.8 * 2^(1 - 4) = 0.1.
constexpr std::array<int, 15> kPowers10Exponent = {4, 7, 10, 14, 17, 20, 24, 27, 30, 34, 37, 40, 44, 47, 50};

constexpr std::array<std::uint64_t, 42> kPowers10By16 = {
    0x8e1bc9bf04000000, 0x9dc5ada82b70b59e, 0xaf298d050e4395d6, 0xc2781f49ffcfa6d4, 0xd7e77a8f87daf7fa,
    0xefb3ab16c59b14a0, 0x850fadc09923329c, 0x93ba47c980e98cde, 0xa402b9c5a8d3a6e6, 0xb616a12b7fe617a8,
    0xca28a291859bbf90, 0xe070f78d39275566, 0xf92e0c3537826140, 0x8a5296ffe33cc92c, 0x9991a6f3d6bf1762,
    0xaa7eebfb9df9de8a, 0xbd49d14aa79dbc7e, 0xd226fc195c6a2f88, 0xe950df20247c83f8, 0x81842f29f2cce373,
    0x8fcac257558ee4e2, 0xe69594bec44de160, 0xcfb11ead453994c3, 0xbb127c53b17ec165, 0xa87fea27a539e9b3,
    0x97c560ba6b0919b5, 0x88b402f7fd7553ab, 0xf64335bcf065d3a0, 0xddd0467c64bce4c4, 0xc7caba6e7c5382ed,
    0xb3f4e093db73a0b7, 0xa21727db38cb0053, 0x91ff83775423cc29, 0x8380dea93da4bc82, 0xece53cec4a314f00,
    0xd5605fcdcf32e217, 0xc0314325637a1978, 0xad1c8eab5ee43ba2, 0x9becce62836ac5b0, 0x8c71dcd9ba0b495c,
    0xfd00b89747823938, 0xe3e27a444d8d991a,
};
constexpr std::array<int, 21> kPowers10By16Exponent = {54,  107, 160, 213, 266,  319,  373,
                                                       426, 479, 532, 585, 638,  691,  745,
                                                       798, 851, 904, 957, 1010, 1064, 1117};

// DigitsToDoubleBits uses at most eighteen of these; the rest count through the scale.
constexpr int kMaxParsedDigits = 50;
// The runtime takes any exponent past 1000 for 9999.
constexpr ExponentSaturation kExponentSaturation{1000, 9999};

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

struct DecimalDigits {
    std::string digits; // significant digits, no leading or trailing zeros
    int scale = 0;      // the value is 0.<digits> * 10^scale
    bool negative = false;
};

// The runtime's number syntax for floating-point text (blanks, leading sign, groups, point,
// exponent); the whole text must be used.
std::optional<DecimalDigits> ParseDigits(std::string_view text) {
    DecimalDigits number;
    std::size_t p = 0;
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    while (p < text.size() && IsBlank(text[p]))
        ++p;
    if (at(p) == '+' || at(p) == '-') {
        number.negative = at(p) == '-';
        ++p;
    }
    bool anyDigit = false;
    bool nonZero = false;
    bool point = false;
    // Length of `digits` up to its last non-zero digit; it stays 0 for a zero, which leaves the
    // digits empty.
    std::size_t significantEnd = 0;
    for (;; ++p) {
        const char c = at(p);
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (c != '0' || nonZero) {
                if (static_cast<int>(number.digits.size()) < kMaxParsedDigits) {
                    number.digits.push_back(c);
                    if (c != '0') significantEnd = number.digits.size();
                }
                if (!point) ++number.scale;
                nonZero = true;
            } else if (point) {
                --number.scale;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else if (c == ',' && anyDigit && !point) {
            // A group separator: carries no value.
        } else {
            break;
        }
    }
    if (!anyDigit) return std::nullopt;
    // Dropping trailing zeros leaves 0.<digits> unchanged, so the scale stays as it is: "100"
    // becomes "1" with scale 3. It also makes "1.5" and "1.50" take the same steps in the
    // conversion.
    number.digits.resize(significantEnd);
    number.scale += ReadExponent(text, p, kExponentSaturation);
    while (p < text.size() && IsBlank(text[p]))
        ++p;
    if (p != text.size()) return std::nullopt;
    return number;
}

// Approximates the upper 64 bits of the product: the product of the two low halves and the carry
// between the cross terms are left out, so the result can be slightly low. Both factors must have
// their top bit set; the result is then at least 2^62, and one shift is enough to normalise it
// again. A wider, exact multiplication would change the last bits of some results.
std::uint64_t Mul64Lossy(std::uint64_t a, std::uint64_t b, int& exponent) {
    std::uint64_t value = (a >> 32) * (b >> 32) + (((a >> 32) * (b & 0xFFFFFFFFu)) >> 32) +
                          (((a & 0xFFFFFFFFu) * (b >> 32)) >> 32);
    if ((value & 0x8000000000000000u) == 0) {
        value <<= 1;
        --exponent;
    }
    return value;
}

std::uint64_t DigitsToInteger(std::string_view digits) {
    std::uint64_t value = 0;
    for (const char c : digits)
        value = value * 10 + static_cast<unsigned>(c - '0');
    return value;
}

// The bits of the (positive) double the runtime makes of the digits.
std::uint64_t DigitsToDoubleBits(const DecimalDigits& number) {
    const std::string_view digits = number.digits;
    const int total = static_cast<int>(digits.size());
    if (total == 0) return 0;
    // Takes up to nine digits and then up to nine more. Eighteen digits stay below 10^18 and fit
    // in 64 bits; further ones are cut without rounding.
    int used = total < 9 ? total : 9;
    std::uint64_t value = DigitsToInteger(digits.substr(0, used));
    if (total > 9) {
        const int more = total - 9 < 9 ? total - 9 : 9;
        std::uint64_t multiplier = 1;
        for (int i = 0; i < more; ++i)
            multiplier *= 10;
        value = value * multiplier + DigitsToInteger(digits.substr(9, more));
        used += more;
    }
    // From here the number is value * 10^scale: digits "15" with scale 1 become 15 and -1.
    const int scale = number.scale - used;
    const int absoluteScale = scale < 0 ? -scale : scale;
    // The two tables together reach 10^351 either way. Beyond that the result is infinity or zero
    // whatever the digits are, and the index into the second table would run past its end.
    if (absoluteScale >= 22 * 16) return scale > 0 ? 0x7FF0000000000000u : 0;

    // From here the number is value / 2^64 * 2^exponent, times the powers of ten still to come.
    // The first digit is not zero, so the loop ends; 15 becomes 0xF000000000000000 with exponent
    // 4.
    int exponent = 64;
    while ((value & 0x8000000000000000u) == 0) {
        value <<= 1;
        --exponent;
    }
    // The power of ten is split into its low four bits and its multiples of 16: a scale of -20
    // multiplies by 10^-4 here and by 10^-16 below. The negative powers follow the positive ones
    // in each table, hence the offsets 15 and 21.
    if (const int index = absoluteScale & 15; index != 0) {
        const int powerExponent = kPowers10Exponent[index - 1];
        exponent += scale < 0 ? -powerExponent + 1 : powerExponent;
        value = Mul64Lossy(value, kPowers10[index + (scale < 0 ? 15 : 0) - 1], exponent);
    }
    if (const int index = absoluteScale >> 4; index != 0) {
        const int powerExponent = kPowers10By16Exponent[index - 1];
        exponent += scale < 0 ? -powerExponent + 1 : powerExponent;
        value = Mul64Lossy(value, kPowers10By16[index + (scale < 0 ? 21 : 0) - 1], exponent);
    }
    // Round the 64 bits to 53, halves to even.
    if ((value & (1u << 10)) != 0) {
        // Bit 10 is the highest bit to be dropped. Adding 1023 plus bit 11 carries into the kept
        // bits if a lower bit is set or the kept part is odd, so an exact half goes to even.
        std::uint64_t rounded = value + ((1u << 10) - 1) + ((value >> 11) & 1);
        // The sum wrapped past 2^64: the lost carry is put back as the top bit, and the exponent
        // grows by one.
        if (rounded < value) {
            rounded = (rounded >> 1) | 0x8000000000000000u;
            ++exponent;
        }
        value = rounded;
    }
    // The mantissa is a fraction from 0.5 up to 1, not from 1 up to 2, so the bias is one less
    // than the usual 0x3FF.
    exponent += 0x3FE;
    if (exponent <= 0) {
        // The value now lies between half and the whole of the smallest subnormal, 2^-1074. The
        // shift below would be by 64, which C++ leaves undefined, so a comparison settles it.
        if (exponent == -52 && value >= 0x8000000000000058u) return 1;
        if (exponent <= -52) return 0;
        // A subnormal has no implicit leading bit: at exponent 0 the shift of 12 puts the top bit
        // at bit 51, and each step lower moves it one further.
        return value >> (-exponent + 12);
    }
    if (exponent >= 0x7FF) return 0x7FF0000000000000u;
    // The mask removes the implicit leading bit. For 1.5 the mantissa is 0xC000000000000000 and
    // the exponent 0x3FF, giving 0x3FF8000000000000.
    return (static_cast<std::uint64_t>(exponent) << 52) + ((value >> 11) & 0x000FFFFFFFFFFFFFu);
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// ---------------------------------------------------------------- printing

struct SignificantDigits {
    std::string digits; // d1 d2 ... (no sign)
    int exponent = 0;   // the value is d1.d2d3... * 10^exponent
};

// The first `count` significant digits of a finite, non-zero double, correctly rounded (halves
// to even). 767 digits hold every double exactly.
SignificantDigits Digits(double magnitude, int count) {
    // Large enough for 767 digits, the point and an exponent such as "e-324".
    std::array<char, 800> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific, count - 1);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e = text.find('e');
    SignificantDigits out;
    out.digits.reserve(e);
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') out.digits.push_back(text[i]);
    // from_chars accepts a minus sign but no plus sign, so a plus is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    out.exponent);
    return out;
}

// The first `count` digits of `exact`, rounded half away from zero.
SignificantDigits RoundDigits(const SignificantDigits& exact, std::size_t count) {
    SignificantDigits out{exact.digits.substr(0, count), exact.exponent};
    if (exact.digits.size() > count && exact.digits[count] >= '5') {
        std::size_t i = count;
        while (i > 0 && out.digits[i - 1] == '9') {
            out.digits[i - 1] = '0';
            --i;
        }
        // Every kept digit was a nine: "999" cut to two digits has become "00", and turns into
        // "10" with the exponent one higher.
        if (i == 0) {
            out.digits.insert(out.digits.begin(), '1');
            out.digits.pop_back();
            ++out.exponent;
        } else {
            ++out.digits[i - 1];
        }
    }
    return out;
}

// The value's first `count` digits rounded half away from zero. Twenty-five correctly rounded
// digits decide it, unless what follows the first `count` reads exactly "5000...": then the value
// may lie just below, on or just above the half, and only every digit tells.
SignificantDigits RoundedDigits(double magnitude, std::size_t count) {
    // `count` must stay below 25 or the tail would have no first digit; the callers pass 7, 9, 15
    // or 17.
    const SignificantDigits near = Digits(magnitude, 25);
    const std::string_view tail = std::string_view(near.digits).substr(count);
    const bool nearHalf = tail.front() == '5' && tail.find_first_not_of('0', 1) == std::string_view::npos;
    return RoundDigits(nearHalf ? Digits(magnitude, 767) : near, count);
}

// Lays out the digits plainly or with an exponent, after removing trailing zeros. With precision
// 15, digits "15" give "1500" for exponent 3, "0.00015" for -4, "1.5E-05" for -5 and "1.5E+15" for
// 15. The precision is the digit count that was asked for, not the number left after trimming.
std::string GeneralLayout(bool negative, SignificantDigits number, int precision) {
    std::string& digits = number.digits;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int e = number.exponent;
    std::string out = negative ? "-" : "";
    if (e > -5 && e < precision) {
        if (e < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-e - 1), '0');
            out += digits;
        } else if (digits.size() <= static_cast<std::size_t>(e) + 1) {
            out += digits;
            out.append(static_cast<std::size_t>(e) + 1 - digits.size(), '0');
        } else {
            out.append(digits, 0, static_cast<std::size_t>(e) + 1);
            out += '.';
            out.append(digits, static_cast<std::size_t>(e) + 1, std::string::npos);
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1, std::string::npos);
    }
    const int magnitude = e < 0 ? -e : e;
    out += e < 0 ? "E-" : "E+";
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}

// Has to come before any digit work, since Digits expects a finite, non-zero value. Both zeros
// compare equal to 0 and give "0".
std::optional<std::string> SpecialText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";
    return std::nullopt;
}

// Whether the runtime reads the rounded digits back to `magnitude`. It reads the digits as they
// are, trailing zeros included, which can change the last bit against reading the printed text.
bool ReadsBack(const SignificantDigits& rounded, double magnitude) {
    // The point moves from after the first digit to before it, hence the exponent plus one.
    const DecimalDigits number{rounded.digits, rounded.exponent + 1, false};
    return std::bit_cast<double>(DigitsToDoubleBits(number)) == magnitude;
}

} // namespace

// The special words are tried once the text has failed as a number, and must match exactly apart
// from blanks around them. A number too large for a double gives nothing, while one too small
// gives zero. Zero loses its sign, so "-0" returns 0.0.
std::optional<double> ParseDoubleText(std::string_view text) {
    const auto number = ParseDigits(text);
    if (!number) {
        const std::string_view trimmed = TrimBlanks(text);
        if (trimmed == "NaN") return std::bit_cast<double>(0xFFF8000000000000u);
        if (trimmed == "Infinity") return HUGE_VAL;
        if (trimmed == "-Infinity") return -HUGE_VAL;
        return std::nullopt;
    }
    const std::uint64_t bits = DigitsToDoubleBits(*number);
    if (bits == 0x7FF0000000000000u) return std::nullopt;
    if (bits == 0) return 0.0;
    return std::bit_cast<double>(number->negative ? bits | 0x8000000000000000u : bits);
}

std::optional<float> ParseSingleText(std::string_view text) {
    const auto number = ParseDigits(text);
    if (!number) {
        const std::string_view trimmed = TrimBlanks(text);
        if (trimmed == "NaN") return std::bit_cast<float>(0xFFC00000u);
        if (trimmed == "Infinity") return HUGE_VALF;
        if (trimmed == "-Infinity") return -HUGE_VALF;
        return std::nullopt;
    }
    // The text is known to be a number here, so a failure means it is too large for a double.
    // Rounding happens twice, to double and then to float, which can differ from rounding the text
    // once.
    const auto value = ParseDoubleText(text);
    if (!value) return std::nullopt;
    const float narrowed = static_cast<float>(*value);
    // "1e39" fits a double but not a float, and is refused.
    if (std::isinf(narrowed)) return std::nullopt;
    return narrowed;
}

// Fifteen digits are enough for 0.1. The sum 0.1 + 0.2 would read back as 0.3, so it takes
// seventeen and prints 0.30000000000000004. Near the largest double, fifteen digits can round up
// to infinity, which also fails the comparison.
std::string DoubleText(double value) {
    if (auto special = SpecialText(value)) return *special;
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    const SignificantDigits shortDigits = RoundedDigits(magnitude, 15);
    if (ReadsBack(shortDigits, magnitude)) return GeneralLayout(negative, shortDigits, 15);
    return GeneralLayout(negative, RoundedDigits(magnitude, 17), 17);
}

std::string SingleText(float value) {
    if (auto special = SpecialText(value)) return *special;
    const bool negative = std::signbit(value);
    const float magnitude = std::fabs(value);
    const SignificantDigits shortDigits = RoundedDigits(magnitude, 7);
    const DecimalDigits number{shortDigits.digits, shortDigits.exponent + 1, false};
    // The comparison is made after narrowing to float, as ParseSingleText does. 16777216 rounds to
    // 16777220 at seven digits, which is another float, so nine digits are used and "16777216" is
    // printed.
    if (static_cast<float>(std::bit_cast<double>(DigitsToDoubleBits(number))) == magnitude)
        return GeneralLayout(negative, shortDigits, 7);
    return GeneralLayout(negative, RoundedDigits(magnitude, 9), 9);
}

} // namespace decant::nrbf
