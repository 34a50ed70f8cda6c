#pragma once
// A rectangle of a texture drawn as a quad. A sprite of W x H texture pixels at pixelsPerUnit P is
// W/P x H/P world units, placed so that its pivot (0..1 across the rectangle, (0.5, 0.5) the centre)
// sits at the renderer's origin. Shared by std::shared_ptr; keeps its texture alive.

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

#include <memory>
#include <string>

namespace engine {

class Texture2D;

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

private:
    std::shared_ptr<Texture2D> _texture;
    Rect _rect;
    Vec2 _pivot;
    float _pixelsPerUnit;
};

} // namespace engine
