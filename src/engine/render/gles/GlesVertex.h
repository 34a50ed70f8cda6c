#pragma once
// The one vertex layout of sprites and meshes, and the attribute slots every shader is linked with.

#include <GLES3/gl3.h>
#include <cstddef>
#include <cstdint>

namespace engine {

struct GlesVertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;
};
static_assert(sizeof(GlesVertex) == 24, "GlesVertex must be tightly packed");

inline constexpr GLuint kPositionAttribute = 0;
inline constexpr GLuint kUvAttribute = 1;
inline constexpr GLuint kColorAttribute = 2;

// With a buffer bound, GL takes an attribute's byte offset into that buffer in a pointer argument.
inline const void* GlesBufferOffset(std::size_t bytes) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): GL's API asks for an offset dressed as a pointer.
    return reinterpret_cast<const void*>(bytes);
}

// Describes GlesVertex to the bound vertex array for the bound GL_ARRAY_BUFFER.
inline void SetGlesVertexLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(GlesVertex));
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                          GlesBufferOffset(offsetof(GlesVertex, x)));
    glEnableVertexAttribArray(kUvAttribute);
    glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          GlesBufferOffset(offsetof(GlesVertex, u)));
    glEnableVertexAttribArray(kColorAttribute);
    glVertexAttribPointer(kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          GlesBufferOffset(offsetof(GlesVertex, r)));
}

} // namespace engine
