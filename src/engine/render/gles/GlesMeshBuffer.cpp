/*
 * Turns a mesh's separate position, UV and colour arrays into one interleaved vertex buffer plus
 * an index buffer, ready for glDrawElements. Prepare() finds or makes the copy for this device,
 * binds its vertex array, and uploads when the version it recorded differs from the mesh's. The GL
 * names are registered with the device at construction and handed back to it on destruction, so
 * the destructor itself makes no GL call.
 */
#include "engine/render/gles/GlesMeshBuffer.h"

#include "engine/core/Log.h"
#include "engine/image/Image.h"
#include "engine/render/IRenderBackend.h"
#include "engine/render/Mesh.h"

namespace engine {

GlesMeshBuffer::GlesMeshBuffer(const std::shared_ptr<GlesDevice>& device)
    : GpuResource(device->Id()), _device(device) {
    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    device->Track(GlesObjectKind::VertexArray, _vertexArray);
    device->Track(GlesObjectKind::Buffer, _vertexBuffer);
    device->Track(GlesObjectKind::Buffer, _indexBuffer);
    // The vertex array records which vertex buffer is bound when the attributes are set, and the
    // element buffer binding itself, so it must be bound before both.
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    SetGlesVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
}

GlesMeshBuffer::~GlesMeshBuffer() {
    auto device = _device.lock();
    if (!device) return;
    device->Release(GlesObjectKind::VertexArray, _vertexArray);
    device->Release(GlesObjectKind::Buffer, _vertexBuffer);
    device->Release(GlesObjectKind::Buffer, _indexBuffer);
}

GlesMeshBuffer* GlesMeshBuffer::Prepare(const Mesh& mesh, const std::shared_ptr<GlesDevice>& device,
                                        RenderStats& stats) {
    auto* copy = mesh.Gpu().Get<GlesMeshBuffer>(device->Id());
    if (!copy) {
        auto made = std::make_unique<GlesMeshBuffer>(device);
        copy = made.get();
        mesh.Gpu().Set(std::move(made));
    }
    // Upload() binds no element buffer; it writes to the one this vertex array holds. Without this
    // bind the indices would land in another array's buffer.
    glBindVertexArray(copy->_vertexArray);
    if (copy->_version != mesh.Version()) {
        // Recorded before the check, so a faulty mesh is not checked again until its version
        // changes.
        copy->_version = mesh.Version();
        const std::string problem = mesh.Problem();
        copy->_valid = problem.empty();
        if (copy->_valid) {
            copy->Upload(mesh);
            ++stats.meshUploads;
        } else {
            Log::Error("GlesRenderBackend", "Mesh '{0}' is not drawn: {1}", mesh.Name(), problem);
        }
    }
    return copy->_valid ? copy : nullptr;
}

void GlesMeshBuffer::Upload(const Mesh& mesh) {
    const auto& positions = mesh.Vertices();
    const auto& uvs = mesh.UVs();
    const auto& colors = mesh.Colors();
    _staging.resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Missing UVs become (0, 0) and missing colours opaque white.
        const Vec2 uv = uvs.empty() ? Vec2{} : uvs[i];
        const Color32 color = colors.empty() ? Color32{255, 255, 255, 255} : ToColor32(colors[i]);
        _staging[i] = {positions[i].x, positions[i].y, positions[i].z, uv.x,   uv.y,
                       color.r,        color.g,        color.b,        color.a};
    }
    const auto& indices = mesh.Triangles();
    const std::size_t vertexBytes = _staging.size() * sizeof(GlesVertex);
    const std::size_t indexBytes = indices.size() * sizeof(std::uint32_t);
    const GLenum usage = mesh.IsDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;

    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    // Rewriting in place avoids a reallocation each frame for meshes that keep their size.
    if (vertexBytes <= _vertexCapacity && vertexBytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), _staging.data());
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), _staging.data(), usage);
        _vertexCapacity = vertexBytes;
    }
    // Six indices take 24 bytes. Growing to twelve reallocates to 48, and going back to six
    // rewrites the first 24 and keeps the 48.
    if (indexBytes <= _indexCapacity && indexBytes > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices.data());
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indices.data(), usage);
        _indexCapacity = indexBytes;
    }
    // The buffer may hold old indices past this count, so drawing must go by it and not by the
    // capacity.
    _indexCount = static_cast<GLsizei>(indices.size());
}

} // namespace engine
