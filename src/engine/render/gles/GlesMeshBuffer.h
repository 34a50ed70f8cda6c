#pragma once
// The GPU copy of a Mesh: a vertex array with its vertex and index buffers, re-uploaded when the
// mesh's version changed since the last draw. A mesh that fails its checks is logged once per
// version and not drawn.

#include "engine/render/GpuResource.h"
#include "engine/render/gles/GlesDevice.h"
#include "engine/render/gles/GlesVertex.h"

#include <memory>
#include <vector>

namespace engine {

class Mesh;
struct RenderStats;

class GlesMeshBuffer : public GpuResource {
public:
    // The buffer ready to draw (its vertex array bound), or nullptr when the mesh cannot be drawn.
    static GlesMeshBuffer* Prepare(const Mesh& mesh, const std::shared_ptr<GlesDevice>& device,
                                   RenderStats& stats);

    GlesMeshBuffer(const std::shared_ptr<GlesDevice>& device);
    ~GlesMeshBuffer() override;

    GLsizei IndexCount() const { return _indexCount; }

private:
    void Upload(const Mesh& mesh);

    std::weak_ptr<GlesDevice> _device;
    GLuint _vertexArray = 0;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    std::size_t _vertexCapacity = 0; // bytes allocated on the device
    std::size_t _indexCapacity = 0;
    GLsizei _indexCount = 0;
    std::uint64_t _version = 0;
    bool _valid = false;
    std::vector<GlesVertex> _staging;
};

} // namespace engine
