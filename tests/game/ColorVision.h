/*
 * Turns "can a player tell these two colours apart" into a number. SeenAs takes an sRGB colour
 * through linear light and the simulated vision to a Lab value, and DeltaE2000 gives the distance
 * between two such values. Both values should come from the same Vision, or the distance mixes two
 * observers. The functions keep no changing state, so they can be called in any order.
 */
#pragma once
// How a colour looks to players with a colour-vision deficiency, and how far apart two colours look:
// sRGB to linear light, the full-severity dichromacy matrices of Machado, Oliveira and Fernandes
// (2009) applied in linear RGB (the result clamped to the displayable range), CIELAB with the D65
// white, and the CIEDE2000 colour difference (Sharma, Wu and Dalal 2005).

#include "engine/core/Math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace decant::test {

// Light intensities, not encoded channel values: the matrices below hold only for these. Full
// white is 1 in each channel.
struct LinearRgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

// L is lightness, 0 for black and 100 for white; a runs from green to red and b from blue to
// yellow, both 0 for a neutral grey.
struct Lab {
    double L = 0;
    double a = 0;
    double b = 0;
};

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
// For loops over the kinds of vision. A new enumerator needs an entry here, a name in ToString and
// a matrix in DichromacyMatrix, which otherwise hands back the identity.
inline constexpr std::array<Vision, 4> kVisions{Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                                Vision::Tritanopia};

inline const char* ToString(Vision vision) {
    switch (vision) {
    case Vision::Normal:
        return "normal vision";
    case Vision::Protanopia:
        return "protanopia";
    case Vision::Deuteranopia:
        return "deuteranopia";
    case Vision::Tritanopia:
        return "tritanopia";
    }
    return "?";
}

// Expects a channel from 0 to 1, not 0 to 255. Near black the curve is a straight line, above that
// a power: 0.5 becomes about 0.214.
inline double SrgbToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline LinearRgb ToLinear(const engine::Color& srgb) {
    return {SrgbToLinear(srgb.r), SrgbToLinear(srgb.g), SrgbToLinear(srgb.b)};
}

using Matrix3 = std::array<std::array<double, 3>, 3>;

// Each row sums to 1 within rounding, so greys stay as they are under every vision. The matrices
// are static, which keeps the returned reference valid after the call.
inline const Matrix3& DichromacyMatrix(Vision vision) {
    static constexpr Matrix3 kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    static constexpr Matrix3 kProtanopia{
        {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
    static constexpr Matrix3 kDeuteranopia{
        {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
    static constexpr Matrix3 kTritanopia{
        {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
    switch (vision) {
    case Vision::Protanopia:
        return kProtanopia;
    case Vision::Deuteranopia:
        return kDeuteranopia;
    case Vision::Tritanopia:
        return kTritanopia;
    case Vision::Normal:
        break;
    }
    return kIdentity;
}

inline LinearRgb Simulate(Vision vision, const LinearRgb& c) {
    const Matrix3& m = DichromacyMatrix(vision);
    const auto row = [&](int i) {
        const auto& r = m[static_cast<std::size_t>(i)];
        // Saturated colours can leave the range: pure red under tritanopia gives about (1.256,
        // -0.078, 0.005), which becomes (1, 0, 0.005).
        return std::clamp(r[0] * c.r + r[1] * c.g + r[2] * c.b, 0.0, 1.0);
    };
    return {row(0), row(1), row(2)};
}

inline Lab LinearToLab(const LinearRgb& c) {
    // sRGB primaries to XYZ, then CIELAB relative to the D65 white.
    const double x = (0.4124564 * c.r + 0.3575761 * c.g + 0.1804375 * c.b) / 0.95047;
    // This row already sums to 1, so y needs no division by the white as x and z do. White
    // therefore gives 1 for all three, and a and b come out as 0.
    const double y = 0.2126729 * c.r + 0.7151522 * c.g + 0.0721750 * c.b;
    const double z = (0.0193339 * c.r + 0.1191920 * c.g + 0.9503041 * c.b) / 1.08883;
    constexpr double kDelta = 6.0 / 29.0;
    const auto f = [](double t) {
        // The straight piece near black avoids the cube root's endless slope at 0. For black f is
        // 4/29, and 116 * 4/29 - 16 makes L exactly 0 up to rounding.
        return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

inline Lab SeenAs(const engine::Color& srgb, Vision vision) {
    return LinearToLab(Simulate(vision, ToLinear(srgb)));
}

// Equal colours give 0, and swapping the two arguments leaves the result unchanged.
inline double DeltaE2000(const Lab& first, const Lab& second) {
    constexpr double kPi = std::numbers::pi;
    const auto radians = [](double degrees) { return degrees * kPi / 180.0; };
    const auto degrees = [](double rad) { return rad * 180.0 / kPi; };
    const auto pow7 = [](double v) { return std::pow(v, 7); };
    constexpr double k25To7 = 6103515625.0; // 25^7

    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    const double meanC = (c1 + c2) / 2;
    // Stretches the a axis for dull colours: g is near 0.5 close to grey, about 0.146 at a mean
    // chroma of 25, and fades to 0 for vivid ones.
    const double g = 0.5 * (1 - std::sqrt(pow7(meanC) / (pow7(meanC) + k25To7)));
    const double a1 = (1 + g) * first.a;
    const double a2 = (1 + g) * second.a;
    const double c1p = std::hypot(a1, first.b);
    const double c2p = std::hypot(a2, second.b);
    const auto hue = [&](double b, double a) {
        // A grey has no hue, so it gets 0 by convention; other angles are moved from atan2's -180
        // to 180 into 0 to 360.
        if (a == 0 && b == 0) return 0.0;
        const double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(first.b, a1);
    const double h2 = hue(second.b, a2);

    const double dL = second.L - first.L;
    const double dC = c2p - c1p;
    double dh = 0;
    // The difference goes the short way round the circle: from 350 to 10 is -340, which becomes
    // 20. With a grey on either side it stays 0.
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2));

    const double meanL = (first.L + second.L) / 2;
    const double meanCp = (c1p + c2p) / 2;
    // When one colour is grey its hue is 0, so the plain sum is already the other's hue and must
    // not be halved.
    double meanH = h1 + h2;
    if (c1p * c2p != 0) {
        // Hues more than 180 apart are averaged across the 0 mark: 350 and 20 give (370 - 360) / 2
        // = 5, not 185.
        if (std::abs(h1 - h2) <= 180)
            meanH = (h1 + h2) / 2;
        else
            meanH = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(meanH - 30)) + 0.24 * std::cos(radians(2 * meanH)) +
                     0.32 * std::cos(radians(3 * meanH + 6)) - 0.20 * std::cos(radians(4 * meanH - 63));
    const double dTheta = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    const double rC = 2 * std::sqrt(pow7(meanCp) / (pow7(meanCp) + k25To7));
    const double sL = 1 + 0.015 * std::pow(meanL - 50, 2) / std::sqrt(20 + std::pow(meanL - 50, 2));
    const double sC = 1 + 0.045 * meanCp;
    const double sH = 1 + 0.015 * meanCp * t;
    const double rT = -std::sin(radians(2 * dTheta)) * rC;
    const double l = dL / sL;
    const double c = dC / sC;
    const double h = dH / sH;
    // The cross term cannot make the sum negative: rT lies between about -1.73 and 0, so its size
    // stays below 2.
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

} // namespace decant::test
