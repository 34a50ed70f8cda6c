#pragma once
// A rectangle of a texture drawn as a quad. A sprite of W x H texture pixels at pixelsPerUnit P is
// W/P x H/P world units, placed so that its pivot (0..1 across the rectangle, (0.5, 0.5) the centre)
// sits at the renderer's origin. Shared by std::shared_ptr; keeps its texture alive.
//
// A sprite may carry a polygon that is drawn instead of its quad: a picture that is mostly
// transparent then costs fill only where it shows. Its points are in the same local units as the
// quad, and the texture is mapped onto them as onto the quad, so the texels seen stay the same. The
// polygon must hold every texel that is not fully transparent: a backend may draw the quad instead
// where that is cheaper (a sprite small on screen, where each triangle's setup outweighs the fill).

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/render/Rect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

// Triangles in a sprite's local units, each point with its texture coordinate (0..1, v up).
struct SpritePolygon {
    std::vector<Vec2> positions;
    std::vector<Vec2> uvs;
    std::vector<std::uint16_t> indices; // three a triangle
};

class Sprite : public Asset {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    // The whole texture, centred.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture,
                                          float pixelsPerUnit = kDefaultPixelsPerUnit);
    // Refuses (logs, returns nullptr) a missing texture, a rectangle outside the texture or of no
    // area, and a non-positive pixelsPerUnit.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          Vec2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = kDefaultPixelsPerUnit);

    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot, float pixelsPerUnit);

    const std::shared_ptr<Texture2D>& Texture() const { return _texture; }
    // In texture pixels, from the texture's bottom-left corner.
    Rect TextureRect() const { return _rect; }
    Vec2 Pivot() const { return _pivot; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }

    // World units at scale 1.
    Vec2 Size() const { return {_rect.width / _pixelsPerUnit, _rect.height / _pixelsPerUnit}; }
    // The quad's corners in the renderer's local space.
    Vec2 LocalMin() const;
    Vec2 LocalMax() const;
    // Texture coordinates (0..1, v up) of the rectangle's corners.
    Vec2 UvMin() const;
    Vec2 UvMax() const;
    // The texture coordinate the quad shows at a local point (outside it, extended linearly).
    Vec2 UvAt(Vec2 local) const;

    // Most points a polygon may have: one draw call carries at least one such sprite.
    static constexpr std::size_t kMaxPolygonPoints = 16384;
    // Draws these triangles instead of the quad, textured as the quad is at each point. Refuses
    // (the sprite keeps what it had) no triangles, an index count not a multiple of three, an index
    // past the points, more than kMaxPolygonPoints points or a point that is not finite.
    Result<void> SetPolygon(std::vector<Vec2> positions, std::vector<std::uint16_t> indices);
    // The quad again.
    void ClearPolygon() { _polygon.reset(); }
    // Null while the sprite draws as its quad.
    const SpritePolygon* Polygon() const { return _polygon ? &*_polygon : nullptr; }

private:
    std::shared_ptr<Texture2D> _texture;
    Rect _rect;
    Vec2 _pivot;
    float _pixelsPerUnit;
    std::optional<SpritePolygon> _polygon;
};

} // namespace engine
