#pragma once
// Draws a Sprite as a quad centred on its pivot, tinted by a colour (multiplied with the texture),
// optionally mirrored. Without a sprite it draws nothing.

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

#include <memory>

namespace engine {

class Sprite;

class SpriteRenderer : public Renderer {
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }

    // Mirrors the picture about the pivot, along x or y; the quad keeps its place.
    bool FlipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }
    bool FlipY() const { return _flipY; }
    void SetFlipY(bool flip) { _flipY = flip; }

protected:
    bool FillGeometry(DrawCommand& out) const override;

private:
    std::shared_ptr<Sprite> _sprite;
    Color _color = Color::White();
    bool _flipX = false;
    bool _flipY = false;
};

} // namespace engine
