/*
 * Fills a draw command with raw pointers, good only while the shared sprite and texture live, and
 * answers false when either is missing.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/DrawCommand.h"
#include "engine/render/Sprite.h"

namespace engine {

bool SpriteRenderer::FillGeometry(DrawCommand& out) const {
    if (!_sprite || !_sprite->Texture()) return false;
    out.sprite = _sprite.get();
    out.texture = _sprite->Texture().get();
    out.color = _color;
    out.flipX = _flipX;
    out.flipY = _flipY;
    return true;
}

} // namespace engine
