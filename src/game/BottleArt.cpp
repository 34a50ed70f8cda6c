#include "game/BottleArt.h"

#include "engine/render/Mesh.h"
#include "game/BottleShape.h"
#include "game/OutlineDistanceField.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace decant {
namespace {

using engine::Vec2;

constexpr float kPi = 3.14159265358979f;

// Premultiplied colour while a picture is composed; straight alpha on the way out.
struct Paint {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb from, Rgb to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
}

Rgb Scale(Rgb c, float s) {
    return {c.r * s, c.g * s, c.b * s};
}

void Over(Paint& dst, Rgb colour, float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    const float keep = 1.0f - alpha;
    dst.r = colour.r * alpha + dst.r * keep;
    dst.g = colour.g * alpha + dst.g * keep;
    dst.b = colour.b * alpha + dst.b * keep;
    dst.a = alpha + dst.a * keep;
}

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

engine::Color32 Straight(const Paint& p) {
    if (p.a <= 0.0f) return {0, 0, 0, 0};
    return {Byte(p.r / p.a), Byte(p.g / p.a), Byte(p.b / p.a), Byte(p.a)};
}

float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// How much of a pixel a shape covers, from the signed distance (units) of the pixel's centre: a ramp
// one pixel wide across the edge.
float Coverage(float distance, float pixelsPerUnit) {
    return std::clamp(0.5f - distance * pixelsPerUnit, 0.0f, 1.0f);
}

// Signed distance to an axis-aligned box with rounded corners.
float RoundedBox(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    const float qx = std::fabs(p.x - centre.x) - (half.x - radius);
    const float qy = std::fabs(p.y - centre.y) - (half.y - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Signed distance to a trapezoid symmetric about x = 0, half widths `bottom` and `top`, centred on
// y = 0 with half height `half`.
float Trapezoid(Vec2 p, float bottom, float top, float half) {
    const auto dot = [](Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; };
    const Vec2 k1{top, half};
    const Vec2 k2{top - bottom, 2.0f * half};
    p.x = std::fabs(p.x);
    const Vec2 ca{p.x - std::min(p.x, p.y < 0.0f ? bottom : top), std::fabs(p.y) - half};
    const Vec2 cb = p - k1 + k2 * std::clamp(dot(k1 - p, k2) / dot(k2, k2), 0.0f, 1.0f);
    const float sign = (cb.x < 0.0f && ca.y < 0.0f) ? -1.0f : 1.0f;
    return sign * std::sqrt(std::min(dot(ca, ca), dot(cb, cb)));
}

// Signed distance to a five-pointed star of outer radius r pointing up; `inner` is the inner
// radius as a fraction of r.
float Star5(Vec2 p, float r, float inner) {
    const Vec2 k1{0.809016994f, -0.587785252f};
    const Vec2 k2{-k1.x, k1.y};
    const auto dot = [](Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; };
    p.x = std::fabs(p.x);
    p = p - k1 * (2.0f * std::max(dot(k1, p), 0.0f));
    p = p - k2 * (2.0f * std::max(dot(k2, p), 0.0f));
    p.x = std::fabs(p.x);
    p.y -= r;
    const Vec2 ba = Vec2{-k1.y, k1.x} * inner - Vec2{0.0f, 1.0f};
    const float h = std::clamp(dot(p, ba) / dot(ba, ba), 0.0f, r);
    const Vec2 d = p - ba * h;
    return d.Length() * ((p.y * ba.x - p.x * ba.y) < 0.0f ? -1.0f : 1.0f);
}

// Distance to the curve of an ellipse centred at the origin (unsigned), by one step of Newton's
// method on its implicit form: close enough for a rim a couple of pixels wide.
float EllipseDistance(Vec2 p, Vec2 radius) {
    const float qx = p.x / radius.x;
    const float qy = p.y / radius.y;
    const float length = std::sqrt(qx * qx + qy * qy);
    if (length <= 0.0f) return std::min(radius.x, radius.y);
    const float gx = qx / (radius.x * length);
    const float gy = qy / (radius.y * length);
    return std::fabs(length - 1.0f) / std::max(std::sqrt(gx * gx + gy * gy), 1e-6f);
}

// A repeatable value in [0, 1) for an integer cell, for speckles and dithering.
float Hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFFu) / 16777216.0f;
}

// How many pixels a length in units covers, and the centre of pixel `index` of `count` across it,
// in units from the middle.
int PixelsAcross(float length, float pixelsPerUnit) {
    return std::max(1, static_cast<int>(std::lround(length * pixelsPerUnit)));
}

float CentreOf(int index, int count, float pixelsPerUnit) {
    return (static_cast<float>(index) + 0.5f) / pixelsPerUnit -
           static_cast<float>(count) * 0.5f / pixelsPerUnit;
}

// Pictures of the bottle: pixel centres in the bottle's local units.
struct Canvas {
    Canvas(Vec2 size, float pixelsPerUnit)
        : ppu(pixelsPerUnit), width(PixelsAcross(size.x, pixelsPerUnit)),
          height(PixelsAcross(size.y, pixelsPerUnit)), image(width, height) {}
    Vec2 Local(int x, int y) const { return {CentreOf(x, width, ppu), CentreOf(y, height, ppu)}; }
    float ppu;
    int width;
    int height;
    engine::Image image;
};

// Widest half width of the outline, the top of its straight sides, and the half width of the mouth.
struct Proportions {
    float bodyHalfWidth = 0.0f;
    float shoulderY = 0.0f;
    float mouthHalfWidth = 0.0f;
};

Proportions Measure(const BottleShape& shape) {
    Proportions p;
    for (const Vec2 point : shape.outline)
        p.bodyHalfWidth = std::max(p.bodyHalfWidth, std::fabs(point.x));
    p.shoulderY = shape.liquidBottom;
    for (const Vec2 point : shape.outline) {
        if (std::fabs(point.x) >= p.bodyHalfWidth * 0.98f) p.shoulderY = std::max(p.shoulderY, point.y);
        if (point.y >= shape.liquidTop - 1e-3f)
            p.mouthHalfWidth = std::max(p.mouthHalfWidth, std::fabs(point.x));
    }
    return p;
}

constexpr Rgb kGlassDeep{0.55f, 0.70f, 0.90f};
constexpr Rgb kGlassLight{0.90f, 0.96f, 1.0f};
constexpr Rgb kWhite{1.0f, 1.0f, 1.0f};

// The tint inside the glass: kTintDeep more alpha at the wall, fading over kTintFade units inward.
// Past kTintReach the fade is below half a byte step (ln(0.2 * 2 * 255) = 4.63 fade lengths).
constexpr float kTintDeep = 0.20f;
constexpr float kTintFade = 0.045f;
constexpr float kTintReach = kTintFade * 4.63f;

// The glass wall's thickness: at least a pixel, so it shows at any size.
float Wall(const BottleShape& shape, float pixelsPerUnit) {
    return std::max(shape.wall, 1.0f / pixelsPerUnit);
}

// The flange around the mouth, a rounded box, and how far past it its rim and gleam reach.
struct Lip {
    float halfHeight = 0.0f;
    float centre = 0.0f;
    float reach = 0.0f;
};

Lip LipOf(const BottleShape& shape, float pixelsPerUnit) {
    const float wall = Wall(shape, pixelsPerUnit);
    const float soft = 2.5f / pixelsPerUnit; // blur of the highlights
    Lip lip;
    lip.halfHeight = std::max(wall * 1.1f, 0.05f);
    lip.centre = shape.liquidTop - lip.halfHeight * 0.6f;
    lip.reach = std::max(wall * 0.18f + 1.0f / pixelsPerUnit, soft) + 1.0f / pixelsPerUnit;
    return lip;
}

// The cork: a trapezoid of half widths `bottom` and `top` and half height `half`, rounded by
// `round`, narrower than the mouth at its foot and a little wider than it where it stands out.
struct Cork {
    float bottom = 0.0f;
    float top = 0.0f;
    float half = 0.19f;
    float round = 0.045f;
};

Cork CorkOf(const BottleShape& shape) {
    const Proportions body = Measure(shape);
    Cork cork;
    cork.bottom = std::max(body.mouthHalfWidth - 0.015f, 0.05f);
    cork.top = std::min(body.mouthHalfWidth + 0.06f, shape.lipHalfWidth);
    return cork;
}

// A soft white highlight over a rounded box, `alpha` at its middle. Farther than `soft` outside the
// box it adds nothing, so those pixels skip the box's distance.
void Gleam(Paint& paint, Vec2 p, Vec2 centre, Vec2 half, float radius, float alpha, float soft) {
    if (alpha <= 0.0f) return;
    if (std::fabs(p.x - centre.x) > half.x + soft || std::fabs(p.y - centre.y) > half.y + soft) return;
    Over(paint, kWhite, alpha * Smooth(soft, -soft, RoundedBox(p, centre, half, radius)));
}

} // namespace

float BottleArt::SignedDistance(const std::vector<Vec2>& outline, Vec2 point) {
    float nearest = std::numeric_limits<float>::max();
    bool inside = false;
    const std::size_t count = outline.size();
    for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
        const Vec2 a = outline[j];
        const Vec2 b = outline[i];
        nearest = std::min(nearest, OutlineDistanceField::EdgeDistanceSquared(a, b, point));
        if ((a.y > point.y) != (b.y > point.y) && point.x < OutlineDistanceField::CrossingX(a, b, point.y))
            inside = !inside;
    }
    const float distance = std::sqrt(nearest);
    return inside ? -distance : distance;
}

PixelCentres BottleArt::Centres(Vec2 size, float pixelsPerUnit) {
    const int width = PixelsAcross(size.x, pixelsPerUnit);
    const int height = PixelsAcross(size.y, pixelsPerUnit);
    PixelCentres centres;
    for (int x = 0; x < width; ++x)
        centres.columns.push_back(CentreOf(x, width, pixelsPerUnit));
    for (int y = 0; y < height; ++y)
        centres.rows.push_back(CentreOf(y, height, pixelsPerUnit));
    return centres;
}

float BottleArt::FieldBand(const BottleShape& shape, float pixelsPerUnit) {
    // The border reads the distance farthest out across its wall (plus its one-pixel ramp) and
    // farthest in through the tint, which fades below half a byte step beyond kTintReach.
    const float wall = Wall(shape, pixelsPerUnit);
    return std::max(wall + 2.0f / pixelsPerUnit, kTintReach);
}

OutlineDistanceField BottleArt::Field(const BottleShape& shape, float pixelsPerUnit) {
    return OutlineDistanceField::Measure(shape.outline, Centres(shape.size, pixelsPerUnit),
                                         FieldBand(shape, pixelsPerUnit));
}

BottleArt::Glass BottleArt::GlassPictures(const BottleShape& shape, float pixelsPerUnit) {
    const OutlineDistanceField field = Field(shape, pixelsPerUnit);
    return {Body(field, pixelsPerUnit), Border(shape, field, pixelsPerUnit)};
}

engine::Image BottleArt::Body(const BottleShape& shape, float pixelsPerUnit) {
    return Body(Field(shape, pixelsPerUnit), pixelsPerUnit);
}

engine::Image BottleArt::Border(const BottleShape& shape, float pixelsPerUnit) {
    return Border(shape, Field(shape, pixelsPerUnit), pixelsPerUnit);
}

engine::Image BottleArt::Body(const OutlineDistanceField& field, float pixelsPerUnit) {
    engine::Image image(std::max(1, field.Width()), std::max(1, field.Height()));
    // Half a pixel wider than the outline, so the liquid meets the glass wall without a seam.
    const float grow = 0.5f / pixelsPerUnit;
    for (int y = 0; y < field.Height(); ++y) {
        for (int x = 0; x < field.Width(); ++x) {
            const float d = field.At(x, y) - grow;
            image.SetPixel(x, y, {255, 255, 255, Byte(Coverage(d, pixelsPerUnit))});
        }
    }
    return image;
}

engine::Image BottleArt::Border(const BottleShape& shape, const OutlineDistanceField& field,
                                float pixelsPerUnit) {
    engine::Image image(std::max(1, field.Width()), std::max(1, field.Height()));
    const Proportions body = Measure(shape);
    const float w = body.bodyHalfWidth;
    const float top = shape.liquidTop;
    const float wall = Wall(shape, pixelsPerUnit);
    const Lip lipShape = LipOf(shape, pixelsPerUnit);
    const float lipHalfHeight = lipShape.halfHeight;
    const float lipCentre = lipShape.centre;
    const float soft = 2.5f / pixelsPerUnit; // blur of the highlights
    // Below this the flange, the rim and the lip's gleam are more than their ramps away.
    const float lipReach = lipCentre - lipHalfHeight - lipShape.reach;

    for (int y = 0; y < field.Height(); ++y) {
        for (int x = 0; x < field.Width(); ++x) {
            const Vec2 p = field.Centre(x, y);
            const float d = field.At(x, y);
            const float inside = Coverage(d, pixelsPerUnit);
            const float side = std::clamp(p.x / w, -1.0f, 1.0f); // -1 left wall, 1 right wall
            Paint paint;

            // The inside: a faint tint that thickens towards the wall, as curved glass does.
            const float depth = std::max(0.0f, -d);
            Over(paint, kGlassLight, inside * (0.05f + kTintDeep * std::exp(-depth / kTintFade)));

            // Two upright gleams, light from the upper left.
            const float gleamTop = body.shoulderY - 0.08f;
            const float gleamBottom = shape.liquidBottom + 0.32f;
            Gleam(paint, p, {-0.66f * w, (gleamTop + gleamBottom) * 0.5f},
                  {0.065f * w, (gleamTop - gleamBottom) * 0.5f}, 0.06f * w, inside * 0.30f, soft);
            const float rightTop = gleamTop - 0.45f;
            const float rightBottom = gleamBottom + 0.25f;
            Gleam(paint, p, {0.72f * w, (rightTop + rightBottom) * 0.5f},
                  {0.025f * w, (rightTop - rightBottom) * 0.5f}, 0.025f * w, inside * 0.16f, soft);

            // The wall: a band outside the outline, open at the mouth, brighter at its outer edge
            // and on the lit side.
            const float band = std::max(std::fabs(d - wall * 0.5f) - wall * 0.5f, p.y - top);
            const float across = std::clamp(d / wall, 0.0f, 1.0f);
            const Rgb wallColour = Mix(Mix(kGlassDeep, kGlassLight, 0.35f + 0.65f * across), kWhite,
                                       std::max(0.0f, -side) * 0.25f);
            Over(paint, wallColour, Coverage(band, pixelsPerUnit) * (0.55f + 0.35f * across));

            // The lip: a rounded flange around the mouth, and the rim of the mouth seen from a little
            // above, its near edge brighter than its far one. None of it reaches below lipReach.
            if (p.y < lipReach) {
                image.SetPixel(x, y, Straight(paint));
                continue;
            }
            const float hole =
                std::min(d, RoundedBox(p, {0.0f, top + 0.5f}, {body.mouthHalfWidth, 0.5f}, 0.0f));
            const float lip = std::max(
                RoundedBox(p, {0.0f, lipCentre}, {shape.lipHalfWidth, lipHalfHeight}, lipHalfHeight * 0.7f),
                -hole);
            const float lipLight = Smooth(lipCentre - lipHalfHeight, lipCentre + lipHalfHeight, p.y);
            Over(paint, Mix(kGlassDeep, kGlassLight, 0.45f + 0.55f * lipLight),
                 Coverage(lip, pixelsPerUnit) * 0.95f);
            const Vec2 rimRadius{shape.lipHalfWidth - wall * 0.5f, lipHalfHeight * 0.55f};
            const float rim =
                std::max(EllipseDistance(p - Vec2{0.0f, lipCentre + lipHalfHeight * 0.25f}, rimRadius),
                         RoundedBox(p, {0.0f, lipCentre}, {shape.lipHalfWidth, lipHalfHeight}, 0.0f)) -
                wall * 0.18f;
            const float rimAlpha = p.y < lipCentre + lipHalfHeight * 0.25f ? 0.75f : 0.4f;
            Over(paint, kGlassLight, rimAlpha * Coverage(rim, pixelsPerUnit));
            const float lipGleam =
                RoundedBox(p, {-shape.lipHalfWidth * 0.62f, lipCentre + lipHalfHeight * 0.35f},
                           {shape.lipHalfWidth * 0.2f, lipHalfHeight * 0.22f}, lipHalfHeight * 0.22f);
            Over(paint, kWhite, 0.7f * Smooth(soft * 0.6f, -soft * 0.6f, lipGleam));

            image.SetPixel(x, y, Straight(paint));
        }
    }
    return image;
}

Vec2 BottleArt::LidSize(const BottleShape& shape) {
    return {2.0f * (shape.lipHalfWidth + 0.04f), 0.46f};
}

engine::Image BottleArt::Lid(const BottleShape& shape, float pixelsPerUnit) {
    Canvas canvas(LidSize(shape), pixelsPerUnit);
    const Cork cork = CorkOf(shape);
    const float bottom = cork.bottom;
    const float topHalf = cork.top;
    const float half = cork.half;
    const float round = cork.round;
    constexpr Rgb kCork{0.80f, 0.58f, 0.36f};
    constexpr Rgb kCorkDark{0.50f, 0.32f, 0.18f};
    constexpr Rgb kCorkLight{0.96f, 0.80f, 0.58f};
    const float cell = 0.028f; // speckle size

    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const Vec2 p = canvas.Local(x, y);
            const float d = Trapezoid(p, bottom - round, topHalf - round, half - round) - round;
            const float cover = Coverage(d, pixelsPerUnit);
            if (cover <= 0.0f) {
                canvas.image.SetPixel(x, y, {0, 0, 0, 0});
                continue;
            }
            // Round like a cylinder, lit from the upper left.
            const float widthHere =
                bottom + (topHalf - bottom) * std::clamp((p.y + half) / (2.0f * half), 0.0f, 1.0f);
            const float u = std::clamp(p.x / widthHere, -1.0f, 1.0f);
            const float light = std::cos((u + 0.25f) * kPi * 0.42f);
            Rgb colour = Mix(kCorkDark, kCork, std::clamp(light, 0.0f, 1.0f));
            // The top face catches the light.
            colour = Mix(colour, kCorkLight, Smooth(half - 0.09f, half - 0.02f, p.y) * 0.8f);
            // Speckles: a darker dot in some cells.
            const int cx = static_cast<int>(std::floor(p.x / cell));
            const int cy = static_cast<int>(std::floor(p.y / cell));
            const float dot = Hash(cx, cy);
            if (dot > 0.55f) {
                // Jittered inside its cell so the dots do not line up.
                const Vec2 centre{(static_cast<float>(cx) + 0.25f + 0.5f * Hash(cy, cx)) * cell,
                                  (static_cast<float>(cy) + 0.25f + 0.5f * Hash(cx + 17, cy - 5)) * cell};
                const float r = (p - centre).Length() / (cell * (0.25f + 0.3f * Hash(cx - 3, cy + 11)));
                colour =
                    Mix(colour, Scale(colour, 0.68f), (1.0f - Smooth(0.4f, 1.0f, r)) * (dot - 0.55f) / 0.45f);
            }
            // A dark rim line gives the cork an edge against light liquids.
            colour = Mix(colour, kCorkDark, 0.6f * Smooth(-2.5f / pixelsPerUnit, 0.0f, d));
            Paint paint;
            Over(paint, colour, cover);
            canvas.image.SetPixel(x, y, Straight(paint));
        }
    }
    return std::move(canvas.image);
}

RowProfile BottleArt::BodyReach(const BottleShape& shape, float pixelsPerUnit) {
    // Half a pixel wider than the outline, and a one-pixel ramp about that.
    return RowProfile::OfPolygon(GrowOutline(shape.outline, 1.0f / pixelsPerUnit));
}

RowProfile BottleArt::BorderReach(const BottleShape& shape, float pixelsPerUnit) {
    // The wall and its ramp outside the outline (the tint and the gleams lie inside it), and the lip.
    const float wall = Wall(shape, pixelsPerUnit);
    const RowProfile glass = RowProfile::OfPolygon(GrowOutline(shape.outline, wall + 0.5f / pixelsPerUnit));
    const Lip lip = LipOf(shape, pixelsPerUnit);
    const float halfWidth = shape.lipHalfWidth + lip.reach;
    return glass.Union(RowProfile::OfBox({-halfWidth, lip.centre - lip.halfHeight - lip.reach},
                                         {halfWidth, lip.centre + lip.halfHeight + lip.reach}));
}

RowProfile BottleArt::LidReach(const BottleShape& shape, float pixelsPerUnit) {
    // The rounded trapezoid is the straight one inside it grown by the rounding: a mitred growth
    // holds it, and the one-pixel ramp.
    const Cork cork = CorkOf(shape);
    const float in = cork.round;
    const std::vector<Vec2> trapezoid{{-(cork.bottom - in), -(cork.half - in)},
                                      {cork.bottom - in, -(cork.half - in)},
                                      {cork.top - in, cork.half - in},
                                      {-(cork.top - in), cork.half - in}};
    return RowProfile::OfPolygon(GrowOutline(trapezoid, cork.round + 0.5f / pixelsPerUnit));
}

engine::Color BottleArt::BackgroundColour(float u, float v, float aspect) {
    constexpr Rgb kTop{0.105f, 0.125f, 0.205f};
    constexpr Rgb kMiddle{0.075f, 0.09f, 0.16f};
    constexpr Rgb kBottom{0.045f, 0.055f, 0.105f};
    // Faint round lights, as out-of-focus glints behind the board: centre (0..1), radius (of the
    // width), strength.
    struct Glint {
        float x, y, radius, strength;
    };
    constexpr std::array<Glint, 7> kGlints{{{0.14f, 0.86f, 0.10f, 0.05f},
                                            {0.82f, 0.78f, 0.16f, 0.04f},
                                            {0.66f, 0.93f, 0.06f, 0.05f},
                                            {0.10f, 0.30f, 0.13f, 0.03f},
                                            {0.90f, 0.22f, 0.09f, 0.035f},
                                            {0.42f, 0.10f, 0.18f, 0.025f},
                                            {0.55f, 0.58f, 0.24f, 0.02f}}};
    Rgb colour =
        v > 0.5f ? Mix(kMiddle, kTop, Smooth(0.5f, 1.0f, v)) : Mix(kBottom, kMiddle, Smooth(0.0f, 0.5f, v));
    // A soft glow behind the upper middle of the board.
    const float gx = (u - 0.5f);
    const float gy = (v - 0.6f) * aspect;
    const float glow = std::exp(-(gx * gx + gy * gy) / 0.35f);
    colour = Mix(colour, {0.12f, 0.14f, 0.215f}, glow * 0.35f);
    for (const Glint& glint : kGlints) {
        const float dx = u - glint.x;
        const float dy = (v - glint.y) * aspect;
        const float r = std::sqrt(dx * dx + dy * dy) / glint.radius;
        colour = Mix(colour, {0.70f, 0.76f, 0.90f}, glint.strength * 0.4f * (1.0f - Smooth(0.7f, 1.0f, r)));
    }
    // Vignette: the corners fall off.
    const float vx = (u - 0.5f) * 2.0f;
    const float vy = (v - 0.5f) * 2.0f;
    colour = Scale(colour, 1.0f - 0.25f * Smooth(0.55f, 1.6f, vx * vx + vy * vy));
    return {colour.r, colour.g, colour.b, 1.0f};
}

engine::Image BottleArt::Background(int width, int height) {
    engine::Image image(std::max(1, width), std::max(1, height));
    const float aspect = static_cast<float>(image.Height()) / static_cast<float>(image.Width());
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(image.Width());
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(image.Height());
            const engine::Color colour = BackgroundColour(u, v, aspect);
            // Half a step of noise hides banding once the picture is stretched.
            const float noise = (Hash(x, y) - 0.5f) / 255.0f;
            image.SetPixel(x, y,
                           {Byte(colour.r + noise), Byte(colour.g + noise), Byte(colour.b + noise), 255});
        }
    }
    return image;
}

std::shared_ptr<engine::Mesh> BottleArt::BackgroundMesh(Vec2 size, int columns, int rows) {
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    const float aspect = size.x > 0.0f ? size.y / size.x : 1.0f;
    std::vector<engine::Vec3> positions;
    std::vector<engine::Color> colours;
    for (int j = 0; j <= rows; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(rows);
        for (int i = 0; i <= columns; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(columns);
            positions.push_back({(u - 0.5f) * size.x, (v - 0.5f) * size.y, 0.0f});
            colours.push_back(BackgroundColour(u, v, aspect));
        }
    }
    std::vector<std::uint32_t> indices;
    const auto at = [columns](int i, int j) { return static_cast<std::uint32_t>(j * (columns + 1) + i); };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            for (const std::uint32_t index :
                 {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i + 1, j + 1), at(i, j + 1), at(i, j)})
                indices.push_back(index);
        }
    }
    auto mesh = std::make_shared<engine::Mesh>("Background");
    mesh->SetVertices(std::move(positions));
    mesh->SetColors(std::move(colours));
    mesh->SetTriangles(std::move(indices));
    // The grid covers its rectangle, so an opaque draw of it stands in for the camera's clear.
    mesh->MarkFillsBounds();
    return mesh;
}

engine::Image BottleArt::Spark(int size) {
    engine::Image image(std::max(1, size), std::max(1, size));
    const float half = static_cast<float>(image.Width()) * 0.5f;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float core = std::exp(-(r * r) / 0.045f);
            const float halo = std::pow(1.0f - Smooth(0.0f, 1.0f, r), 2.0f);
            image.SetPixel(x, y, {255, 255, 255, Byte(core * 0.85f + halo * 0.55f)});
        }
    }
    return image;
}

engine::Image BottleArt::Dot(int size) {
    engine::Image image(std::max(1, size), std::max(1, size));
    const float half = static_cast<float>(image.Width()) * 0.5f;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const float dx = static_cast<float>(x) + 0.5f - half;
            const float dy = static_cast<float>(y) + 0.5f - half;
            // Distance to the rim in pixels: a one-pixel ramp across it.
            const float coverage = std::clamp(half - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            image.SetPixel(x, y, {255, 255, 255, Byte(coverage)});
        }
    }
    return image;
}

engine::Image BottleArt::Star(int size) {
    engine::Image image(std::max(1, size), std::max(1, size));
    const float half = static_cast<float>(image.Width()) * 0.5f;
    const float pixel = 1.0f / half;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Vec2 p{(static_cast<float>(x) + 0.5f - half) / half,
                         (static_cast<float>(y) + 0.5f - half) / half};
            const float d = Star5(p, 0.78f, 0.42f) - 0.06f;
            const float body = std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
            const float glow = 0.35f * std::exp(-std::max(d, 0.0f) / 0.10f);
            Paint paint;
            Over(paint, kWhite, glow * (1.0f - Smooth(0.85f, 1.0f, p.Length())));
            Over(paint, kWhite, body);
            image.SetPixel(x, y, Straight(paint));
        }
    }
    return image;
}

} // namespace decant
