#pragma once
// Base of every component that draws in the world. Drawn only while enabled on an active object,
// ordered by sorting layer (an int, lower first; see SortingLayers for names), then order in layer,
// then creation order. The material is shared (std::shared_ptr) and never copied by the renderer;
// per-renderer values go into its PropertyBlock, which the renderer keeps a copy of.

#include "engine/core/Component.h"
#include "engine/render/PropertyBlock.h"

#include <memory>

namespace engine {

class Material;
struct DrawCommand;

class Renderer : public Component {
public:
    int SortingLayer() const { return _sortingLayer; }
    void SetSortingLayer(int layer) { _sortingLayer = layer; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // nullptr draws with the backend's default material for this kind of renderer.
    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

    // Copies the block in; an empty block removes the overrides.
    void SetPropertyBlock(const PropertyBlock& block) { _properties = block; }
    // Copies the renderer's block out (empty if it has none).
    void GetPropertyBlock(PropertyBlock& out) const { out = _properties; }
    bool HasPropertyBlock() const { return !_properties.IsEmpty(); }
    const PropertyBlock& Properties() const { return _properties; }

    // Fills a draw command for this frame; false when there is nothing to draw (no sprite, no mesh).
    // Called by the scene renderer for enabled renderers on active objects.
    bool BuildDrawCommand(DrawCommand& out) const;

protected:
    // Sets the geometry part (sprite or mesh, texture, tint); the base has set the rest, including the
    // world matrix, which a renderer whose geometry is already in world space may replace.
    virtual bool FillGeometry(DrawCommand& out) const = 0;

private:
    std::shared_ptr<Material> _material;
    PropertyBlock _properties;
    int _sortingLayer = 0;
    int _sortingOrder = 0;
};

} // namespace engine
