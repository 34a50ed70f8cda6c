/*
 * Builds sprites from texture rectangles and works out where their corners lie in local space and
 * in the texture. The Create functions check their input before constructing, while the
 * constructor itself checks nothing. LocalMin, LocalMax, UvMin and UvMax describe the quad; UvAt
 * interpolates between them, and SetPolygon uses it to texture a replacement shape just as the
 * quad would be.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, float pixelsPerUnit) {
    if (!texture) {
        Log::Error("Sprite", "Cannot make a sprite without a texture");
        return nullptr;
    }
    // Measured before the texture pointer is moved away in the next call.
    const Rect whole{0.0f, 0.0f, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return Create(std::move(texture), whole, {0.5f, 0.5f}, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) {
        Log::Error("Sprite", "Cannot make a sprite without a texture");
        return nullptr;
    }
    // Every test must hold, so a NaN in the rectangle is refused as well. Touching the edge is
    // allowed: x 32 with width 32 fits a texture 64 wide.
    const bool inside = rect.x >= 0.0f && rect.y >= 0.0f && rect.width > 0.0f && rect.height > 0.0f &&
                        rect.x + rect.width <= static_cast<float>(texture->Width()) &&
                        rect.y + rect.height <= static_cast<float>(texture->Height());
    if (!inside) {
        Log::Error("Sprite", "Rectangle ({0}, {1}, {2}, {3}) does not fit texture '{4}' of {5}x{6}", rect.x,
                   rect.y, rect.width, rect.height, texture->Name(), texture->Width(), texture->Height());
        return nullptr;
    }
    // Written as a negation so that NaN is refused along with zero and negatives.
    if (!(pixelsPerUnit > 0.0f)) {
        Log::Error("Sprite", "Pixels per unit must be positive, got {0}", pixelsPerUnit);
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
    // The texture parameter has been moved from, so the name is read through the sprite.
    sprite->SetName(sprite->_texture->Name());
    return sprite;
}

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot, float pixelsPerUnit)
    : _texture(std::move(texture)), _rect(rect), _pivot(pivot), _pixelsPerUnit(pixelsPerUnit) {
}

Vec2 Sprite::LocalMin() const {
    const Vec2 size = Size();
    // A 200x100 pixel rectangle at 100 pixels per unit is 2x1 units; pivot (0.5, 0) puts this
    // corner at (-1, 0) and the opposite one at (1, 1).
    return {-_pivot.x * size.x, -_pivot.y * size.y};
}

Vec2 Sprite::LocalMax() const {
    const Vec2 size = Size();
    return {(1.0f - _pivot.x) * size.x, (1.0f - _pivot.y) * size.y};
}

Vec2 Sprite::UvMin() const {
    if (!_texture) return {};
    return {_rect.x / static_cast<float>(_texture->Width()),
            _rect.y / static_cast<float>(_texture->Height())};
}

Vec2 Sprite::UvMax() const {
    // Without a texture the corners span the full 0..1 range.
    if (!_texture) return {1.0f, 1.0f};
    return {(_rect.x + _rect.width) / static_cast<float>(_texture->Width()),
            (_rect.y + _rect.height) / static_cast<float>(_texture->Height())};
}

Vec2 Sprite::UvAt(Vec2 local) const {
    const Vec2 lo = LocalMin();
    const Vec2 hi = LocalMax();
    const Vec2 uvLo = UvMin();
    const Vec2 uvHi = UvMax();
    const auto along = [](float value, float from, float to) {
        // A side of zero length maps to its start instead of dividing by zero. From -1 to 1, the
        // value 0.5 gives 0.75, and a value of 2 gives 1.5, since nothing is clamped.
        return to != from ? (value - from) / (to - from) : 0.0f;
    };
    return {uvLo.x + (uvHi.x - uvLo.x) * along(local.x, lo.x, hi.x),
            uvLo.y + (uvHi.y - uvLo.y) * along(local.y, lo.y, hi.y)};
}

// All checks run before _polygon is touched, which is what leaves the old shape in place on
// refusal.
Result<void> Sprite::SetPolygon(std::vector<Vec2> positions, std::vector<std::uint16_t> indices) {
    const std::string name = Name();
    if (indices.empty() || indices.size() % 3 != 0) {
        return Error{"Sprite '" + name + "': a polygon needs whole triangles, got " +
                     std::to_string(indices.size()) + " indices"};
    }
    if (positions.size() > kMaxPolygonPoints) {
        return Error{"Sprite '" + name + "': a polygon of " + std::to_string(positions.size()) +
                     " points is more than the " + std::to_string(kMaxPolygonPoints) + " allowed"};
    }
    // The point limit is well below 65536, so a 16-bit index can reach every allowed point.
    const auto past = std::ranges::find_if(indices, [&](std::uint16_t i) { return i >= positions.size(); });
    if (past != indices.end()) {
        return Error{"Sprite '" + name + "': polygon index " + std::to_string(*past) + " is past its " +
                     std::to_string(positions.size()) + " points"};
    }
    const bool finite =
        std::ranges::all_of(positions, [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    if (!finite) return Error{"Sprite '" + name + "': a polygon point is not a finite number"};
    SpritePolygon polygon;
    polygon.uvs.reserve(positions.size());
    // Coordinates are computed once here, from the sprite's rectangle, pivot and scale, and must
    // be done before positions is moved below.
    for (const Vec2 p : positions)
        polygon.uvs.push_back(UvAt(p));
    polygon.positions = std::move(positions);
    polygon.indices = std::move(indices);
    _polygon = std::move(polygon);
    return {};
}

} // namespace engine
