/*
 * Draws the chart from back to front on one canvas: grid and tick labels, the two axes, the line
 * through the levels, then the dots, so that later layers paint over earlier ones. The picture's
 * size and the vertical scale are settled first from the points, and one pair of mappings turns
 * index and difficulty into pixels for every layer, which keeps ticks, line and dots aligned. Rows
 * are counted upwards, so the bottom margin is the offset of difficulty 0.
 */
#include "LevelPlot.h"

#include "engine/image/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

namespace decant {
namespace {

using engine::Color32;

// The left margin bounds the difficulty labels: after a gap of 6, five digits (38 pixels) just
// fit.
constexpr int kLeft = 44;
constexpr int kRight = 16;
constexpr int kBottom = 28;
constexpr int kTop = 16;
constexpr int kPlotHeight = 400;
constexpr int kMinPlotWidth = 600;
constexpr int kGlyphScale = 2;

constexpr Color32 kBackground{255, 255, 255, 255};
constexpr Color32 kAxis{40, 40, 40, 255};
constexpr Color32 kGrid{225, 225, 225, 255};
constexpr Color32 kTrace{190, 190, 200, 255};

// Digits three pixels wide and five high, top row first, one bit per pixel (4 = left column).
constexpr std::array<std::array<int, 5>, 10> kDigits = {{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
}};

class Canvas {
public:
    Canvas(int width, int height) : _image(width, height, kBackground) {}

    // Pixels outside the image are dropped, so the other drawing methods need no clipping of their
    // own.
    void Dot(int x, int y, Color32 colour) {
        if (x >= 0 && y >= 0 && x < _image.Width() && y < _image.Height()) _image.SetPixel(x, y, colour);
    }
    void Box(int x, int y, int radius, Color32 colour) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                Dot(x + dx, y + dy, colour);
    }
    // Bresenham's line in whole numbers, for any direction. Both ends are drawn, and equal ends
    // give a single dot.
    void Line(int x0, int y0, int x1, int y1, Color32 colour) {
        const int dx = std::abs(x1 - x0);
        const int dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1;
        const int sy = y0 < y1 ? 1 : -1;
        for (int error = dx + dy;;) {
            Dot(x0, y0, colour);
            if (x0 == x1 && y0 == y1) return;
            // Taken once, before either correction, so that both tests judge the same error and
            // one turn can step diagonally.
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x0 += sx;
            }
            if (twice <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    }
    // Digits whose bottom-left corner is (x, y).
    void Text(int x, int y, const std::string& digits, Color32 colour) {
        // Only the characters 0 to 9 may come in, since each one indexes the digit table directly.
        for (const char c : digits) {
            const auto& rows = kDigits[static_cast<std::size_t>(c - '0')];
            for (int row = 0; row < 5; ++row)
                for (int column = 0; column < 3; ++column)
                    if (rows[static_cast<std::size_t>(row)] & (4 >> column))
                        for (int s = 0; s < kGlyphScale * kGlyphScale; ++s)
                            Dot(x + column * kGlyphScale + s % kGlyphScale,
                                y + (4 - row) * kGlyphScale + s / kGlyphScale, colour);
            x += 4 * kGlyphScale;
        }
    }
    static int TextWidth(const std::string& digits) {
        // Each digit advances 8 pixels, but the gap after the last is not counted: three digits
        // take 22.
        return static_cast<int>(digits.size()) * 4 * kGlyphScale - kGlyphScale;
    }

    const engine::Image& Picture() const { return _image; }

private:
    engine::Image _image;
};

// 1, 2 or 5 times a power of ten, so that about six steps cover `range`.
double NiceStep(double range) {
    // For a range of 110 the rough step is 18.3, the power of ten 10, and the result 20. The
    // result is never below 1.
    const double rough = range / 6.0;
    double step = 1;
    while (step * 10 <= rough)
        step *= 10;
    while (step > rough && step > 1)
        step /= 10;
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (step * factor >= rough) return step * factor;
    return step * 10;
}

// From blue (few bottles) through green to red (many).
Color32 BottleColour(int bottles) {
    // The scale runs from 3 bottles to 14 and is clamped beyond. 8 bottles give t = 0.45, so red
    // 0, green 185, blue 23.
    const double t = std::clamp((bottles - 3) / 11.0, 0.0, 1.0);
    const auto channel = [](double v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    return {channel(t < 0.5 ? 0 : (t - 0.5) * 2), channel(t < 0.5 ? t * 1.6 : (1 - t) * 1.6),
            channel(t < 0.5 ? 1 - t * 2 : 0), 255};
}

} // namespace

bool LevelPlot::Save(const std::vector<Point>& points, const std::filesystem::path& path) {
    // At least 1, so that an empty set still gets its axes and the divisions by count hold.
    const int count = std::max<int>(1, static_cast<int>(points.size()));
    const int pixelsPerLevel = std::max(1, kMinPlotWidth / count);
    const int plotWidth = std::max(kMinPlotWidth, count * pixelsPerLevel);
    Canvas canvas(kLeft + plotWidth + kRight, kBottom + kPlotHeight + kTop);

    // Starting at 1 keeps the scale above zero when all difficulties are 0.
    double top = 1;
    for (const Point& point : points)
        top = std::max(top, point.difficulty);
    const double step = NiceStep(top);
    top = std::ceil(top / step) * step;
    const auto yOf = [&](double difficulty) {
        return kBottom + static_cast<int>(std::lround(std::max(0.0, difficulty) / top * (kPlotHeight - 1)));
    };
    // Multiplying before dividing spreads leftover pixels over the whole width: 400 levels get 1
    // pixel each, yet still span 600.
    const auto xOf = [&](int index) { return kLeft + index * plotWidth / count + pixelsPerLevel / 2; };

    // The half step of slack admits the line at the top and none beyond it.
    for (double value = 0; value <= top + step / 2; value += step) {
        const int y = yOf(value);
        canvas.Line(kLeft, y, kLeft + plotWidth - 1, y, kGrid);
        const std::string label = std::to_string(static_cast<long long>(std::lround(value)));
        canvas.Text(kLeft - 6 - Canvas::TextWidth(label), y - 5, label, kAxis);
    }
    const int indexStep = count > 500 ? 100 : count > 100 ? 50 : count > 20 ? 10 : 1;
    for (int index = 0; index < count; index += indexStep) {
        const int x = xOf(index);
        canvas.Line(x, kBottom - 4, x, kBottom, kAxis);
        const std::string label = std::to_string(index);
        canvas.Text(x - Canvas::TextWidth(label) / 2, kBottom - 16, label, kAxis);
    }
    // The axes lie one pixel outside the plot area, so points at difficulty 0 do not cover them.
    canvas.Line(kLeft - 1, kBottom - 1, kLeft + plotWidth - 1, kBottom - 1, kAxis);
    canvas.Line(kLeft - 1, kBottom - 1, kLeft - 1, kBottom + kPlotHeight - 1, kAxis);

    for (std::size_t i = 1; i < points.size(); ++i)
        canvas.Line(xOf(static_cast<int>(i - 1)), yOf(points[i - 1].difficulty), xOf(static_cast<int>(i)),
                    yOf(points[i].difficulty), kTrace);
    // Dots are 5 pixels wide up to 150 levels, and 3 beyond that.
    const int radius = pixelsPerLevel >= 4 ? 2 : 1;
    for (std::size_t i = 0; i < points.size(); ++i)
        canvas.Box(xOf(static_cast<int>(i)), yOf(points[i].difficulty), radius,
                   BottleColour(points[i].bottles));
    return canvas.Picture().SavePng(path);
}

} // namespace decant
