/*
 * Hands the mesh to the draw command as a plain pointer; the renderer keeps ownership.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/DrawCommand.h"
#include "engine/render/Mesh.h"

namespace engine {

bool MeshRenderer::FillGeometry(DrawCommand& out) const {
    if (!_mesh || _mesh->Triangles().empty()) return false;
    out.mesh = _mesh.get();
    return true;
}

} // namespace engine
