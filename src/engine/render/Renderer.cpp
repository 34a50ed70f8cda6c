/*
 * Fills the part of a draw command common to all renderers, then hands over to the derived class
 * for the geometry.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/DrawCommand.h"

namespace engine {

bool Renderer::BuildDrawCommand(DrawCommand& out) const {
    out = DrawCommand{};
    out.renderer = this;
    out.sortingLayer = _sortingLayer;
    out.sortingOrder = _sortingOrder;
    out.creationOrder = InstanceId();
    out.objectLayer = gameObject().Layer();
    out.material = _material.get();
    // The command points at this renderer's own block, so it must not outlive the renderer.
    out.properties = _properties.IsEmpty() ? nullptr : &_properties;
    out.world = transform().LocalToWorldMatrix();
    return FillGeometry(out);
}

} // namespace engine
