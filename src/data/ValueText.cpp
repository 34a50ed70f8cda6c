#include "data/ValueText.h"

#include "data/nrbf/SaveTypes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace decant {
namespace {

// Integer places a float or double keeps before switching to exponent form (when its shortest
// digits are fewer): the significant digits the type reliably holds.
constexpr int kFloatPlainPlaces = 7;
constexpr int kDoublePlainPlaces = 15;
// Values whose first significant digit lies further right than this many places after the point
// go to exponent form: 0.0001 stays plain, 0.00001 does not.
constexpr int kSmallestPlainScale = -3;

template <typename I> std::string DecimalText(I value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <typename F> std::string NonFiniteText(F value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// std::to_chars never consults a locale, which is why it is used for every number here.
template <typename F> std::string GeneralText(F value, int plainPlaces) {
    if (!std::isfinite(value)) return NonFiniteText(value);

    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));

    std::string out;
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    const std::size_t e = text.find('e');
    std::string digits;
    for (const char c : text.substr(0, e)) {
        if (c != '.') digits += c;
    }
    std::string_view exponentText = text.substr(e + 1);
    const bool negativeExponent = exponentText.front() == '-';
    exponentText.remove_prefix(1); // to_chars always writes the exponent's sign
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    if (negativeExponent) exponent = -exponent;

    const int digitCount = static_cast<int>(digits.size());
    // How many digits stand before the decimal point (zero or less for values below 1).
    const int scale = exponent + 1;

    if (scale > std::max(digitCount, plainPlaces) || scale < kSmallestPlainScale) {
        out += digits[0];
        if (digitCount > 1) {
            out += '.';
            out.append(digits, 1);
        }
        const std::string magnitude = DecimalText(std::abs(exponent));
        out += exponent < 0 ? "E-" : "E+";
        if (magnitude.size() < 2) out += '0';
        out += magnitude;
        return out;
    }
    if (scale <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-scale), '0');
        out += digits;
    } else if (scale >= digitCount) {
        out += digits;
        out.append(static_cast<std::size_t>(scale - digitCount), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(scale));
        out += '.';
        out.append(digits, static_cast<std::size_t>(scale));
    }
    return out;
}

std::string ThreeDecimals(float value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string ValueText(bool value) {
    return value ? "True" : "False";
}
std::string ValueText(std::int32_t value) {
    return DecimalText(value);
}
std::string ValueText(std::int64_t value) {
    return DecimalText(value);
}
std::string ValueText(float value) {
    return GeneralText(value, kFloatPlainPlaces);
}
std::string ValueText(double value) {
    return GeneralText(value, kDoublePlainPlaces);
}
std::string ValueText(const std::optional<std::string>& value) {
    return value.value_or(std::string());
}

std::string ValueText(const engine::Color& value) {
    return "RGBA(" + ThreeDecimals(value.r) + ", " + ThreeDecimals(value.g) + ", " + ThreeDecimals(value.b) +
           ", " + ThreeDecimals(value.a) + ")";
}

std::string ValueText(const SerializedColor& /*value*/) {
    return std::string(nrbf::SaveTypeOf<SerializedColor>().name);
}

} // namespace decant
