#pragma once
// Draws a Mesh with the renderer's transform. Without a mesh, or with an empty one, it draws nothing.

#include "engine/render/Renderer.h"

#include <memory>

namespace engine {

class Mesh;

class MeshRenderer : public Renderer {
public:
    const std::shared_ptr<Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

protected:
    bool FillGeometry(DrawCommand& out) const override;

private:
    std::shared_ptr<Mesh> _mesh;
};

} // namespace engine
