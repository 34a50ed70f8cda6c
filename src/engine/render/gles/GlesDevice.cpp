/*
 * Packs an object's kind and GL name into one 64-bit key, and moves that key from the live set to
 * the released list, where it waits for a deletion call.
 */
#include "engine/render/gles/GlesDevice.h"

#include <atomic>

namespace engine {
namespace {
// Atomic, so backends made on different threads still get different ids.
std::atomic<std::uint64_t> gNextDeviceId{1};
}

GlesDevice::GlesDevice() : _id(gNextDeviceId.fetch_add(1)) {
}

void GlesDevice::Track(GlesObjectKind kind, GLuint name) {
    if (name != 0) _live.insert(Key(kind, name));
}

void GlesDevice::Release(GlesObjectKind kind, GLuint name) {
    // Erasing first keeps a name from being queued twice; by the second deletion GL could have
    // given it to a new object.
    if (_live.erase(Key(kind, name)) > 0) _released.push_back(Key(kind, name));
}

void GlesDevice::DeleteReleased() {
    for (const std::uint64_t key : _released)
        Delete(key);
    _released.clear();
}

void GlesDevice::DeleteAll() {
    DeleteReleased();
    for (const std::uint64_t key : _live)
        Delete(key);
    _live.clear();
}

void GlesDevice::Delete(std::uint64_t key) {
    // Kind in the high half, name in the low: Buffer (1) with name 7 is 0x100000007.
    const auto kind = static_cast<GlesObjectKind>(key >> 32);
    const auto name = static_cast<GLuint>(key & 0xFFFFFFFFu);
    switch (kind) {
    case GlesObjectKind::Texture:
        glDeleteTextures(1, &name);
        break;
    case GlesObjectKind::Buffer:
        glDeleteBuffers(1, &name);
        break;
    case GlesObjectKind::VertexArray:
        glDeleteVertexArrays(1, &name);
        break;
    case GlesObjectKind::Program:
        glDeleteProgram(name);
        break;
    }
}

} // namespace engine
