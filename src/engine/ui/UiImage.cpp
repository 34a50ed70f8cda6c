/*
 * Builds the triangles of a picture, or of a plain rectangle when there is no sprite: drawn whole,
 * sliced by its borders, cut along one axis or swept round its centre. The setters store a changed
 * value and mark the mesh dirty; PopulateMesh later picks the method that fits the type and fill
 * method. SpriteArea places the whole and the filled shapes, while slicing works on the element's
 * full area and ignores preserveAspect.
 */
#include "engine/ui/UiImage.h"

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine {
namespace {

struct Area {
    Vec2 min;
    Vec2 max;
};

Area LocalArea(const RectTransform& element) {
    const Rect r = element.GetRect();
    return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

// The largest area of the sprite's shape centred in `area`.
Area FitAspect(Area area, const Sprite& sprite) {
    const Rect texels = sprite.TextureRect();
    const float width = area.max.x - area.min.x;
    const float height = area.max.y - area.min.y;
    // An empty sprite or element has no shape to keep, and the divisions below need sizes above
    // zero.
    if (texels.width <= 0.0f || texels.height <= 0.0f || width <= 0.0f || height <= 0.0f) return area;
    const float spriteAspect = texels.width / texels.height;
    Vec2 size{width, height};
    // Shrinks the side that is too long and keeps the other: a square sprite in a 200 x 100 area
    // has aspect 1 against 2, so it becomes 100 x 100 in the middle.
    if (width / height > spriteAspect)
        size.x = height * spriteAspect;
    else
        size.y = width / spriteAspect;
    const Vec2 centre = (area.min + area.max) * 0.5f;
    return {centre - size * 0.5f, centre + size * 0.5f};
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Where a whole sprite goes in the element and which part of its texture it shows: the element's
// area (fitted to the sprite's shape when asked) and the sprite's texture coordinates.
struct SpritePlacement {
    Area area;
    Vec2 uvMin{0.0f, 0.0f};
    Vec2 uvMax{1.0f, 1.0f};
};

SpritePlacement SpriteArea(const RectTransform& element, const Sprite* sprite, bool preserveAspect) {
    SpritePlacement placement{LocalArea(element)};
    // Without a sprite the coordinates stay 0 to 1 and preserveAspect has nothing to act on.
    if (sprite == nullptr) return placement;
    placement.uvMin = sprite->UvMin();
    placement.uvMax = sprite->UvMax();
    if (preserveAspect) placement.area = FitAspect(placement.area, *sprite);
    return placement;
}

} // namespace

void UiImage::SetSprite(std::shared_ptr<Sprite> sprite) {
    // Compares pointers, so a change inside the same Sprite object does not mark the mesh dirty
    // here.
    if (sprite == _sprite) return;
    _sprite = std::move(sprite);
    SetVerticesDirty();
}

void UiImage::SetType(Type type) {
    if (type == _type) return;
    _type = type;
    SetVerticesDirty();
}

void UiImage::SetBorder(SpriteBorder border) {
    if (border == _border) return;
    _border = border;
    SetVerticesDirty();
}

void UiImage::SetFillCenter(bool fill) {
    if (fill == _fillCenter) return;
    _fillCenter = fill;
    SetVerticesDirty();
}

void UiImage::SetPlainCentre(std::shared_ptr<Material> centre, SpriteBorder plainEdges) {
    // A null centre turns the plain drawing off, and plainEdges then has no effect.
    if (centre == _plainCentre && plainEdges == _plainEdges) return;
    _plainCentre = std::move(centre);
    _plainEdges = plainEdges;
    SetVerticesDirty();
}

void UiImage::SetPixelsPerUnitMultiplier(float multiplier) {
    // Written as a negated test so that NaN is refused along with zero and negative values; the
    // old multiplier stays.
    if (multiplier == _pixelsPerUnit || !(multiplier > 0.0f)) return;
    _pixelsPerUnit = multiplier;
    SetVerticesDirty();
}

void UiImage::SetFillMethod(FillMethod method) {
    if (method == _fillMethod) return;
    _fillMethod = method;
    SetVerticesDirty();
}

void UiImage::SetFillAmount(float amount) {
    // Clamps before comparing, so asking for 1.5 on a full image counts as no change.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount == _fillAmount) return;
    _fillAmount = amount;
    SetVerticesDirty();
}

void UiImage::SetFillOrigin(int origin) {
    // Only the value 1 has a meaning, the far side, and only for fills along one axis; the radial
    // fill always starts at the top.
    if (origin == _fillOrigin) return;
    _fillOrigin = origin;
    SetVerticesDirty();
}

void UiImage::SetFillClockwise(bool clockwise) {
    if (clockwise == _fillClockwise) return;
    _fillClockwise = clockwise;
    SetVerticesDirty();
}

void UiImage::SetPreserveAspect(bool preserve) {
    if (preserve == _preserveAspect) return;
    _preserveAspect = preserve;
    SetVerticesDirty();
}

const Texture2D* UiImage::MainTexture() const {
    return _sprite ? _sprite->Texture().get() : nullptr;
}

void UiImage::PopulateMesh(UiMeshBuilder& builder) const {
    // The methods called below dereference the RectTransform without testing it, so this check has
    // to come first.
    if (GetRectTransform() == nullptr) return;
    switch (_type) {
    case Type::Simple:
        PopulateSimple(builder);
        return;
    case Type::Sliced:
        // Without a picture there is nothing to slice: the plain rectangle.
        if (_sprite) {
            PopulateSliced(builder);
        } else {
            PopulateSimple(builder);
        }
        return;
    case Type::Filled:
        if (_fillMethod == FillMethod::Radial360) {
            PopulateRadial(builder);
        } else {
            PopulateFilled(builder);
        }
        return;
    }
}

void UiImage::PopulateSimple(UiMeshBuilder& builder) const {
    auto [area, uvMin, uvMax] = SpriteArea(*GetRectTransform(), _sprite.get(), _preserveAspect);
    builder.AddRect(area.min, area.max, uvMin, uvMax, Color::White());
}

// Cuts the element into a 3 x 3 grid. Corners keep their proportions, edge strips stretch along
// one axis and the centre along both. With a plain centre set, the textured pieces are added
// first, then the material is switched once and the plain pieces follow.
void UiImage::PopulateSliced(UiMeshBuilder& builder) const {
    const Area area = LocalArea(*GetRectTransform());
    const Rect texels = _sprite->TextureRect();
    const Vec2 uvMin = _sprite->UvMin();
    const Vec2 uvMax = _sprite->UvMax();
    const float width = area.max.x - area.min.x;
    const float height = area.max.y - area.min.y;
    // Corners that would overlap shrink together, keeping their proportions.
    const float horizontal = _border.left + _border.right;
    const float vertical = _border.bottom + _border.top;
    // Element units for each sprite pixel of border, kept apart for the two axes. With borders 30
    // and 10 at multiplier 1 in a width of 20, kx becomes 20 / 40 = 0.5 and the corners take 15
    // and 5.
    float kx = _pixelsPerUnit;
    float ky = _pixelsPerUnit;
    if (horizontal * kx > width && horizontal > 0.0f) kx = width / horizontal;
    if (vertical * ky > height && vertical > 0.0f) ky = height / vertical;
    // The grid lines from low to high; index 1 and 2 are the inner edges of the borders.
    const std::array<float, 4> xs{area.min.x, area.min.x + _border.left * kx, area.max.x - _border.right * kx,
                                  area.max.x};
    const std::array<float, 4> ys{area.min.y, area.min.y + _border.bottom * ky, area.max.y - _border.top * ky,
                                  area.max.y};
    // Texture coordinates for each sprite pixel. For 64 pixels spanning 0 to 0.5 that is
    // 0.0078125, so a border of 16 ends at 0.125.
    const float du = texels.width > 0.0f ? (uvMax.x - uvMin.x) / texels.width : 0.0f;
    const float dv = texels.height > 0.0f ? (uvMax.y - uvMin.y) / texels.height : 0.0f;
    // Uses the border without kx: a shrunken corner still shows its whole piece of the picture,
    // only smaller.
    const std::array<float, 4> us{uvMin.x, uvMin.x + _border.left * du, uvMax.x - _border.right * du,
                                  uvMax.x};
    const std::array<float, 4> vs{uvMin.y, uvMin.y + _border.bottom * dv, uvMax.y - _border.top * dv,
                                  uvMax.y};
    const bool plain = _plainCentre != nullptr;
    // Where each edge strip turns plain (sprite pixels in from its side): a side whose plain inset is
    // not inside its border keeps its whole strip textured.
    const auto plainFrom = [plain](float inset, float border) {
        // With a border of 16, an inset of 4 leaves 4 pixels textured and 12 plain; an inset of 0,
        // or of 16 and more, leaves all 16 textured. Without a plain centre it returns the border,
        // so the strips below reach the centre.
        return plain && inset > 0.0f && inset < border ? inset : border;
    };
    const SpriteBorder from{
        plainFrom(_plainEdges.left, _border.left), plainFrom(_plainEdges.bottom, _border.bottom),
        plainFrom(_plainEdges.right, _border.right), plainFrom(_plainEdges.top, _border.top)};
    // The x and y where the strips' textured parts end, and the texture coordinates there.
    const float left = area.min.x + from.left * kx;
    const float right = area.max.x - from.right * kx;
    const float bottom = area.min.y + from.bottom * ky;
    const float top = area.max.y - from.top * ky;
    const float uLeft = uvMin.x + from.left * du;
    const float uRight = uvMax.x - from.right * du;
    const float vBottom = uvMin.y + from.bottom * dv;
    const float vTop = uvMax.y - from.top * dv;
    const auto add = [&builder](Vec2 min, Vec2 max, Vec2 uvLow, Vec2 uvHigh) {
        // Drops pieces with no area, such as the strips of a side whose border is 0.
        if (max.x > min.x && max.y > min.y) builder.AddRect(min, max, uvLow, uvHigh, Color::White());
    };
    // Takes the outer rows and columns only, which gives the four corners; these stay textured
    // even with a plain centre.
    for (const std::size_t row : {0u, 2u}) {
        for (const std::size_t column : {0u, 2u})
            add({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
                {us[column + 1], vs[row + 1]});
    }
    add({xs[0], ys[1]}, {left, ys[2]}, {us[0], vs[1]}, {uLeft, vs[2]});     // the left strip
    add({right, ys[1]}, {xs[3], ys[2]}, {uRight, vs[1]}, {us[3], vs[2]});   // the right
    add({xs[1], ys[0]}, {xs[2], bottom}, {us[1], vs[0]}, {us[2], vBottom}); // the bottom
    add({xs[1], top}, {xs[2], ys[3]}, {us[1], vTop}, {us[2], vs[3]});       // the top
    if (_fillCenter && !plain) add({xs[1], ys[1]}, {xs[2], ys[2]}, {us[1], vs[1]}, {us[2], vs[2]});
    if (!plain) return;
    // The plain material is used only at full alpha. A faded image passes nullptr instead, and its
    // plain parts are still drawn.
    const bool opaque = EffectiveColor().a >= 1.0f;
    builder.Switch(nullptr, opaque ? _plainCentre.get() : nullptr);
    // These pieces have no texture, so their coordinates are left at zero.
    add({left, ys[1]}, {xs[1], ys[2]}, {}, {});   // the left strip's inner part
    add({xs[2], ys[1]}, {right, ys[2]}, {}, {});  // the right's
    add({xs[1], bottom}, {xs[2], ys[1]}, {}, {}); // the bottom's
    add({xs[1], ys[2]}, {xs[2], top}, {}, {});    // the top's
    if (!_fillCenter) return;
    add({xs[1], ys[1]}, {xs[2], ys[2]}, {}, {});
    // Covers is told of an area only when the centre is filled, at full alpha, with a material
    // that blends as Opaque. In other cases what lies beneath may show through.
    if (!opaque || _plainCentre->Blend() != BlendMode::Opaque) return;
    // The larger of the two plain rectangles: the centre with the side strips, or with the others.
    const float wide = (right - left) * (ys[2] - ys[1]);
    // The plain parts form a cross, so one rectangle can hold only one of its arms. For 200 x 100
    // with borders of 20 and insets of 5, wide is 190 * 60 = 11400 and tall is 160 * 90 = 14400,
    // so the upright arm is chosen.
    const float tall = (xs[2] - xs[1]) * (top - bottom);
    if (wide >= tall) {
        builder.Covers({left, ys[1]}, {right, ys[2]});
    } else {
        builder.Covers({xs[1], bottom}, {xs[2], top});
    }
}

void UiImage::PopulateFilled(UiMeshBuilder& builder) const {
    if (_fillAmount <= 0.0f) return;
    auto [area, uvMin, uvMax] = SpriteArea(*GetRectTransform(), _sprite.get(), _preserveAspect);
    const bool fromFar = _fillOrigin == 1;
    // Where the cut falls between low and high. At an amount of 0.25 from the far side t is 0.75,
    // and the last quarter stays.
    const float t = fromFar ? 1.0f - _fillAmount : _fillAmount;
    // The shown part of one axis ends at the fill's edge, or starts there when filled from the far side.
    const auto cut = [t, fromFar](float& low, float& high, float& uvLow, float& uvHigh) {
        // Cuts position and texture coordinate at the same t, so the picture is uncovered rather
        // than squeezed.
        const float edge = Lerp(low, high, t);
        const float uvEdge = Lerp(uvLow, uvHigh, t);
        (fromFar ? low : high) = edge;
        (fromFar ? uvLow : uvHigh) = uvEdge;
    };
    if (_fillMethod == FillMethod::Horizontal) {
        cut(area.min.x, area.max.x, uvMin.x, uvMax.x);
    } else {
        // Reached for any method but Horizontal; Radial360 does not come here, as PopulateMesh
        // sends it to PopulateRadial.
        cut(area.min.y, area.max.y, uvMin.y, uvMax.y);
    }
    builder.AddRect(area.min, area.max, uvMin, uvMax, Color::White());
}

// Draws a fan of triangles round the centre, each sharing its first edge with the one before.
void UiImage::PopulateRadial(UiMeshBuilder& builder) const {
    if (_fillAmount <= 0.0f) return;
    auto [area, uvMin, uvMax] = SpriteArea(*GetRectTransform(), _sprite.get(), _preserveAspect);
    const Vec2 centre = (area.min + area.max) * 0.5f;
    const Vec2 half = (area.max - area.min) * 0.5f;
    const Vec2 uvCentre = (uvMin + uvMax) * 0.5f;
    const Vec2 uvHalf = (uvMax - uvMin) * 0.5f;
    // Angles run from the top, clockwise unless told otherwise, over the square the rectangle maps to;
    // the sweep is cut at the square's corners so its edges stay straight.
    const float sweep = 360.0f * _fillAmount;
    // Flips x only, so an anticlockwise sweep mirrors the clockwise one and still starts at the
    // top.
    const float side = _fillClockwise ? 1.0f : -1.0f;
    const auto point = [&](float degrees) {
        const float radians = degrees * kDegToRad;
        const Vec2 direction{side * std::sin(radians), std::cos(radians)};
        // Dividing by the longer component pushes the point out to the square's edge: 45 degrees
        // gives (0.707, 0.707) and so the corner (1, 1), 30 degrees gives (0.577, 1). It is never
        // below about 0.707, so the division holds for every angle.
        const float reach = std::max(std::fabs(direction.x), std::fabs(direction.y));
        const Vec2 q = direction * (1.0f / reach);
        // Scaling by each half size turns the square into the rectangle, so on a wide element the
        // angles are not true screen angles, but the corners are still met exactly.
        return UiVertex{{centre.x + q.x * half.x, centre.y + q.y * half.y},
                        {uvCentre.x + q.x * uvHalf.x, uvCentre.y + q.y * uvHalf.y},
                        Color::White()};
    };
    const std::uint32_t hub = builder.AddVertex({centre, uvCentre, Color::White()});
    std::uint32_t previous = builder.AddVertex(point(0.0f));
    for (const float corner : {45.0f, 135.0f, 225.0f, 315.0f, 360.0f}) {
        // Stops at the next corner or at the sweep's end, whichever comes first. An amount of 0.5
        // sweeps 180 degrees and ends at 45, 135 and 180, three triangles; a full one takes all
        // five.
        const float end = std::min(corner, sweep);
        const std::uint32_t next = builder.AddVertex(point(end));
        builder.AddTriangle(hub, previous, next);
        previous = next;
        // Without this the remaining corners would add triangles with no area, all ending at the
        // same point.
        if (end >= sweep) break;
    }
}

} // namespace engine
