#pragma once
// One thing to draw this frame, as the scene renderer hands it to a backend: either a sprite quad or
// a mesh, with its world matrix, tint, material and per-renderer values. Pointers observe objects
// that outlive the draw call (renderers and their assets are alive for the whole frame).

#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

class Material;
class Mesh;
class PropertyBlock;
class Renderer;
class Sprite;
class Texture2D;

struct DrawCommand {
    const Renderer* renderer = nullptr; // may be null for draws that come from no renderer
    int sortingLayer = 0;
    int sortingOrder = 0;
    std::int32_t creationOrder = 0; // tie-break: the older renderer draws first
    int objectLayer = 0;            // the object's layer (0..31), matched against camera culling masks
    Mat4 world;
    Color color = Color::White();
    const Material* material = nullptr;        // nullptr: the backend's default for sprites or meshes
    const PropertyBlock* properties = nullptr; // nullptr or a non-empty block
    const Texture2D* texture = nullptr;        // main texture: the sprite's, or a textured mesh's
    const Sprite* sprite = nullptr;
    bool flipX = false;
    bool flipY = false;
    const Mesh* mesh = nullptr; // set instead of sprite for mesh draws
};

} // namespace engine
