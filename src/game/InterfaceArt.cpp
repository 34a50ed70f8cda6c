/*
 * Draws each piece by sampling distance functions. Piece turns an enum value into a list of Shape
 * closures laid out in a unit cell with y running up, and Draw takes the smallest of their
 * distances at each pixel centre and writes it as the alpha of a white pixel. Layout has to run
 * first, because it clamps the cell size and makes the picture that Draw fills. The enum value
 * ties the parts together: it gives a piece its column, row, rectangle and name. No state is kept
 * between calls.
 */
#include "game/InterfaceArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace decant {
namespace {

using engine::Vec2;

constexpr int kColumns = 4;
constexpr float kStroke = 0.045f; // half the width of an icon's line, in cell units

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// A zero vector stays zero instead of being divided by its length.
Vec2 Normalized(Vec2 v) {
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : Vec2{};
}

Vec2 OnCircle(Vec2 centre, float radius, float degrees) {
    const float radians = degrees * engine::kDegToRad;
    return centre + Vec2{std::cos(radians), std::sin(radians)} * radius;
}

// A piece is the union of a few shapes, each a signed distance in cell units (negative inside).
using Shape = std::function<float(Vec2)>;

// t is how far along the segment the nearest point lies, clamped to the ends, which gives strokes
// their round caps. When a and b coincide, t is 0 and the result is the distance to that point.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const Vec2 ap = p - a;
    const float lengthSquared = Dot(ab, ab);
    const float t = lengthSquared > 0.0f ? std::clamp(Dot(ap, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return (ap - ab * t).Length();
}

// Signed distance to a closed polygon, the sign from the crossing count.
float PolygonDistance(Vec2 p, const std::vector<Vec2>& points) {
    // Squared distances are compared and only the smallest is rooted at the end. The list must not
    // be empty, and neighbouring points must differ, because the division by Dot(e, e) has no case
    // for zero.
    float best = Dot(p - points[0], p - points[0]);
    float sign = 1.0f;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vec2 e = points[j] - points[i];
        const Vec2 w = p - points[i];
        const Vec2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        best = std::min(best, Dot(b, b));
        // An edge counts as crossed when p's height lies between its ends, with one end included
        // and the other not, so a vertex shared by two edges is not counted twice. Each crossing
        // on the tested side flips the sign, so an odd count means inside, whichever way the
        // points wind.
        const bool above = p.y >= points[i].y;
        const bool below = p.y < points[j].y;
        const bool left = e.x * w.y > e.y * w.x;
        if ((above && below && left) || (!above && !below && !left)) sign = -sign;
    }
    return sign * std::sqrt(best);
}

// `half` includes the rounded corners, so radius must not exceed either of its sides. The distance
// is taken to a smaller sharp box and radius is subtracted at the end to grow it back. At the
// centre of a box with half 0.3 and radius 0.2, q is -0.1 on both axes and the result is -0.1 -
// 0.2 = -0.3.
float RoundBoxDistance(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    const Vec2 q{std::abs(p.x - centre.x) - half.x + radius, std::abs(p.y - centre.y) - half.y + radius};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Length() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

Shape Line(Vec2 a, Vec2 b, float halfWidth = kStroke) {
    return [=](Vec2 p) { return SegmentDistance(p, a, b) - halfWidth; };
}

// Takes the nearest segment, so joints come out as round as the ends. The last point is not joined
// to the first, and fewer than two points leave 1e9, which draws nothing.
Shape Polyline(std::vector<Vec2> points, float halfWidth = kStroke) {
    return [points = std::move(points), halfWidth](Vec2 p) {
        float best = 1e9f;
        for (std::size_t i = 1; i < points.size(); ++i)
            best = std::min(best, SegmentDistance(p, points[i - 1], points[i]));
        return best - halfWidth;
    };
}

Shape Disc(Vec2 centre, float radius) {
    return [=](Vec2 p) { return (p - centre).Length() - radius; };
}

Shape Ring(Vec2 centre, float radius, float halfWidth = kStroke) {
    // The absolute value folds the disc's distance about its edge, so the band reaches halfWidth
    // to both sides of radius.
    return [=](Vec2 p) { return std::abs((p - centre).Length() - radius) - halfWidth; };
}

Shape Filled(std::vector<Vec2> points) {
    return [points = std::move(points)](Vec2 p) { return PolygonDistance(p, points); };
}

Shape RoundBox(Vec2 centre, Vec2 half, float radius) {
    return [=](Vec2 p) { return RoundBoxDistance(p, centre, half, radius); };
}

Shape RoundBoxOutline(Vec2 centre, Vec2 half, float radius, float halfWidth = kStroke * 0.8f) {
    return [=](Vec2 p) { return std::abs(RoundBoxDistance(p, centre, half, radius)) - halfWidth; };
}

// An arc from one angle to another (counter-clockwise), as a polyline fine enough to look round.
std::vector<Vec2> ArcPoints(Vec2 centre, float radius, float fromDegrees, float toDegrees) {
    constexpr int kSteps = 32;
    std::vector<Vec2> points;
    for (int i = 0; i <= kSteps; ++i)
        points.push_back(OnCircle(centre, radius, fromDegrees + (toDegrees - fromDegrees) * i / kSteps));
    return points;
}

// A filled arrow head whose base is centred on `at`, pointing along `direction`.
Shape ArrowHead(Vec2 at, Vec2 direction, float length = 0.15f, float halfWidth = 0.12f) {
    // The direction must not be zero: all three corners would then fall on `at`, and
    // PolygonDistance needs edges of some length.
    const Vec2 d = Normalized(direction);
    const Vec2 n{-d.y, d.x};
    return Filled({at + n * halfWidth, at + d * length, at - n * halfWidth});
}

// An arc with a head at its counter-clockwise end.
std::vector<Shape> ArcArrow(Vec2 centre, float radius, float fromDegrees, float toDegrees) {
    const float end = toDegrees * engine::kDegToRad;
    // The derivative of the circle's point by its angle, so it points the counter-clockwise way.
    // toDegrees must be the larger angle, or the head would point back along the arc. At 175
    // degrees the tangent is about (-0.09, -1.0), nearly straight down.
    const Vec2 tangent{-std::sin(end), std::cos(end)};
    return {Polyline(ArcPoints(centre, radius, fromDegrees, toDegrees)),
            ArrowHead(OnCircle(centre, radius, toDegrees), tangent)};
}

std::vector<Shape> Speaker() {
    // The outline ends at x = 0.46, which leaves the right of the cell to the waves or the cross
    // that Piece adds.
    return {Filled(
        {{0.14f, 0.40f}, {0.28f, 0.40f}, {0.46f, 0.24f}, {0.46f, 0.76f}, {0.28f, 0.60f}, {0.14f, 0.60f}})};
}

std::vector<Shape> Note() {
    return {Disc({0.36f, 0.30f}, 0.11f), Line({0.44f, 0.30f}, {0.44f, 0.78f}, 0.035f),
            Line({0.44f, 0.78f}, {0.68f, 0.66f}, 0.05f)};
}

std::vector<Shape> Star() {
    std::vector<Vec2> points;
    points.reserve(10);
    // Even points are tips and odd ones notches, starting from a tip at 90 degrees, straight up.
    // The tips reach from about y = 0.18 to 0.83, so the centre at 0.47 balances the star in its
    // cell.
    for (int i = 0; i < 10; ++i)
        points.push_back(OnCircle({0.5f, 0.47f}, i % 2 == 0 ? 0.36f : 0.15f, 90.0f + 36.0f * i));
    return {Filled(std::move(points))};
}

std::vector<Shape> Gear() {
    // The ring covers radii 0.13 to 0.25 and the teeth start at 0.25, so they join it without a
    // gap. Their round caps end at 0.32 + 0.055 = 0.375.
    std::vector<Shape> shapes{Ring({0.5f, 0.5f}, 0.19f, 0.06f)};
    for (int i = 0; i < 8; ++i) {
        const float angle = 22.5f + 45.0f * i;
        shapes.push_back(
            Line(OnCircle({0.5f, 0.5f}, 0.25f, angle), OnCircle({0.5f, 0.5f}, 0.32f, angle), 0.055f));
    }
    return shapes;
}

std::vector<Shape> Globe() {
    std::vector<Vec2> meridian;
    // Step 32 comes back to the angle of step 0, which closes the ellipse.
    for (int i = 0; i <= 32; ++i) {
        const float a = engine::kPi * 2.0f * static_cast<float>(i) / 32.0f;
        meridian.push_back({0.5f + 0.12f * std::cos(a), 0.5f + 0.3f * std::sin(a)});
    }
    return {Ring({0.5f, 0.5f}, 0.3f, 0.035f), Polyline(std::move(meridian), 0.03f),
            Line({0.2f, 0.5f}, {0.8f, 0.5f}, 0.03f)};
}

// margin matters only to Panel, Round and Pill, which are sized to the cell; the others have fixed
// coordinates. Count gives an empty list, for which Draw writes no pixel.
std::vector<Shape> Piece(InterfacePiece piece, float margin) {
    using P = InterfacePiece;
    std::vector<Shape> shapes;
    const auto add = [&](std::vector<Shape> more) {
        for (Shape& shape : more)
            shapes.push_back(std::move(shape));
    };
    switch (piece) {
    case P::Undo:
        add(ArcArrow({0.54f, 0.44f}, 0.24f, -50.0f, 175.0f));
        break;
    case P::Restart:
        // 395 is 35 degrees plus a full turn, which keeps the sweep counter-clockwise: it covers
        // 285 degrees and leaves a gap of 75 near the top.
        add(ArcArrow({0.5f, 0.47f}, 0.25f, 110.0f, 395.0f));
        break;
    case P::Shuffle:
        add({Line({0.16f, 0.30f}, {0.66f, 0.70f}), Line({0.16f, 0.70f}, {0.66f, 0.30f}),
             ArrowHead({0.64f, 0.70f}, {1.0f, 0.0f}), ArrowHead({0.64f, 0.30f}, {1.0f, 0.0f})});
        break;
    case P::AddBottle:
        add({Line({0.5f, 0.22f}, {0.5f, 0.78f}, 0.06f), Line({0.22f, 0.5f}, {0.78f, 0.5f}, 0.06f)});
        break;
    case P::AnyColour:
        // The triangle's base is 0.19 to each side at y = 0.5, where the disc is about 0.184 wide
        // to each side, so the two outlines meet almost flush.
        add({Disc({0.5f, 0.38f}, 0.22f), Filled({{0.31f, 0.50f}, {0.69f, 0.50f}, {0.5f, 0.86f}})});
        break;
    case P::Settings:
        add(Gear());
        break;
    case P::Skip:
        add({Filled({{0.18f, 0.28f}, {0.46f, 0.5f}, {0.18f, 0.72f}}),
             Filled({{0.46f, 0.28f}, {0.74f, 0.5f}, {0.46f, 0.72f}}),
             Line({0.80f, 0.28f}, {0.80f, 0.72f}, 0.04f)});
        break;
    case P::Previous:
        add({Filled({{0.82f, 0.28f}, {0.82f, 0.72f}, {0.54f, 0.5f}}),
             Filled({{0.54f, 0.28f}, {0.54f, 0.72f}, {0.26f, 0.5f}}),
             Line({0.20f, 0.28f}, {0.20f, 0.72f}, 0.04f)});
        break;
    case P::Sound:
        add(Speaker());
        add({Polyline(ArcPoints({0.46f, 0.5f}, 0.15f, -45.0f, 45.0f), 0.035f),
             Polyline(ArcPoints({0.46f, 0.5f}, 0.27f, -45.0f, 45.0f), 0.035f)});
        break;
    case P::SoundOff:
        add(Speaker());
        add({Line({0.58f, 0.38f}, {0.84f, 0.62f}, 0.04f), Line({0.58f, 0.62f}, {0.84f, 0.38f}, 0.04f)});
        break;
    case P::Music:
        add(Note());
        break;
    case P::MusicOff:
        add(Note());
        add({Line({0.2f, 0.2f}, {0.8f, 0.8f}, 0.04f)});
        break;
    case P::Vibration:
        add({RoundBoxOutline({0.5f, 0.5f}, {0.14f, 0.25f}, 0.05f),
             Line({0.24f, 0.36f}, {0.24f, 0.64f}, 0.03f), Line({0.76f, 0.36f}, {0.76f, 0.64f}, 0.03f),
             Line({0.14f, 0.42f}, {0.14f, 0.58f}, 0.03f), Line({0.86f, 0.42f}, {0.86f, 0.58f}, 0.03f)});
        break;
    case P::Rate:
        add(Star());
        break;
    case P::Share:
        add({Disc({0.30f, 0.5f}, 0.1f), Disc({0.70f, 0.74f}, 0.1f), Disc({0.70f, 0.26f}, 0.1f),
             Line({0.30f, 0.5f}, {0.70f, 0.74f}, 0.035f), Line({0.30f, 0.5f}, {0.70f, 0.26f}, 0.035f)});
        break;
    case P::Close:
        add({Line({0.28f, 0.28f}, {0.72f, 0.72f}, 0.055f), Line({0.28f, 0.72f}, {0.72f, 0.28f}, 0.055f)});
        break;
    case P::Globe:
        add(Globe());
        break;
    case P::Check:
        add({Polyline({{0.24f, 0.52f}, {0.42f, 0.33f}, {0.77f, 0.69f}}, 0.055f)});
        break;
    case P::Panel:
        // Layout works out panelBorder from the same radius of 0.2. Change both together, or a
        // 9-slice would stretch part of a corner.
        add({RoundBox({0.5f, 0.5f}, {0.5f - margin, 0.5f - margin}, 0.2f)});
        break;
    case P::Round:
        add({Disc({0.5f, 0.5f}, 0.5f - margin)});
        break;
    case P::Pill:
        // A radius equal to the half-height makes the ends half circles. The bar spans y from 0.28
        // to 0.72, inside the middle half that CellRect keeps.
        add({RoundBox({0.5f, 0.5f}, {0.5f - margin, 0.22f}, 0.22f)});
        break;
    case P::Knob:
        add({Disc({0.5f, 0.5f}, 0.2f)});
        break;
    case P::Count:
        break;
    }
    return shapes;
}

// The pill's and the knob's pictures are as tall as the track, so their images keep its shape.
engine::PixelRect CellRect(InterfacePiece piece, int column, int row, int cellSize) {
    engine::PixelRect rect{column * cellSize, row * cellSize, cellSize, cellSize};
    // Only the rectangle shrinks, not the drawing, so the shapes must stay between 0.25 and 0.75
    // on each shortened axis. With a cell of 128 the pill's rectangle is 128 by 64, starting 32
    // pixels up.
    if (piece == InterfacePiece::Pill) {
        rect.y += cellSize / 4;
        rect.height = cellSize / 2;
    }
    if (piece == InterfacePiece::Knob) {
        rect.x += cellSize / 4;
        rect.y += cellSize / 4;
        rect.width = cellSize / 2;
        rect.height = cellSize / 2;
    }
    return rect;
}

void Draw(engine::Image& image, int column, int row, int cellSize, const std::vector<Shape>& shapes) {
    const float scale = static_cast<float>(cellSize);
    for (int y = 0; y < cellSize; ++y) {
        for (int x = 0; x < cellSize; ++x) {
            const Vec2 p{(static_cast<float>(x) + 0.5f) / scale, (static_cast<float>(y) + 0.5f) / scale};
            float distance = 1e9f;
            for (const Shape& shape : shapes)
                distance = std::min(distance, shape(p));
            // Multiplying by scale turns the distance into pixels, and the edge becomes a ramp one
            // pixel wide. A centre on the edge gets 0.5, and one a quarter of a pixel outside gets
            // 0.25, an alpha of 64.
            const float coverage = std::clamp(0.5f - distance * scale, 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            const auto alpha = static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
            image.SetPixel(column * cellSize + x, row * cellSize + y, {255, 255, 255, alpha});
        }
    }
}

} // namespace

std::string_view InterfacePieceName(InterfacePiece piece) {
    // The names follow the order of InterfacePiece, so a new piece needs its name at the same
    // position. Too few names would still compile and leave empty ones at the end.
    static constexpr std::array<std::string_view, kInterfacePieceCount> kNames{
        "undo",     "restart",   "shuffle", "add_bottle", "any_colour", "settings", "skip",  "previous",
        "sound",    "sound_off", "music",   "music_off",  "vibration",  "rate",     "share", "close",
        "language", "check",     "panel",   "round",      "pill",       "knob"};
    const auto index = static_cast<std::size_t>(piece);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

namespace {

// The cells and the panel's border, with an empty picture of the atlas's size.
InterfaceAtlas Layout(int cellSize) {
    // Clamped before anything is sized from it, so later steps must use atlas.cellSize and not the
    // caller's argument.
    cellSize = std::max(cellSize, 16);
    // Rounds up: 22 pieces in 4 columns need (22 + 3) / 4 = 6 rows, so cells of 128 make a picture
    // of 512 by 768.
    const int rows = (kInterfacePieceCount + kColumns - 1) / kColumns;
    InterfaceAtlas atlas;
    atlas.cellSize = cellSize;
    atlas.image = engine::Image(kColumns * cellSize, rows * cellSize);
    // The panel's corner radius (0.2 of a cell) and its margin, plus a pixel of anti-aliasing.
    atlas.panelBorder = static_cast<int>(std::ceil(0.2f * static_cast<float>(cellSize))) + 3;
    // The margin of 2 pixels, the pixel of anti-aliasing about the edge, and one to spare.
    atlas.panelPlainFrom = 4;
    for (int index = 0; index < kInterfacePieceCount; ++index)
        atlas.cells[static_cast<std::size_t>(index)] =
            CellRect(static_cast<InterfacePiece>(index), index % kColumns, index / kColumns, cellSize);
    return atlas;
}

} // namespace

InterfaceAtlas InterfaceArt::Atlas(int cellSize) {
    InterfaceAtlas atlas = Layout(cellSize);
    // Two pixels in cell units, 2 / 128 = 0.015625 at the default size.
    const float margin = 2.0f / static_cast<float>(atlas.cellSize);
    // Column and row must be worked out as in Layout, or the rectangles would no longer lie over
    // their pictures.
    for (int index = 0; index < kInterfacePieceCount; ++index)
        Draw(atlas.image, index % kColumns, index / kColumns, atlas.cellSize,
             Piece(static_cast<InterfacePiece>(index), margin));
    return atlas;
}

InterfaceAtlas InterfaceArt::Atlas(engine::Image drawn, int cellSize) {
    InterfaceAtlas atlas = Layout(cellSize);
    // Only the size is compared, and the pixels of a matching picture are taken as they are.
    if (drawn.Width() != atlas.image.Width() || drawn.Height() != atlas.image.Height())
        return Atlas(cellSize);
    atlas.image = std::move(drawn);
    return atlas;
}

} // namespace decant
