#pragma once
// Bookkeeping of the GL objects one GlesRenderBackend made. Assets free their GPU copies whenever
// they go, which may be while another context is current, so deletions wait here until the backend
// next has its own context current. GPU copies hold a weak_ptr: after the backend is gone they free
// nothing, because the backend deleted everything it had made.

#include <GLES3/gl3.h>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace engine {

enum class GlesObjectKind : std::uint8_t { Texture, Buffer, VertexArray, Program };

class GlesDevice {
public:
    GlesDevice();
    GlesDevice(const GlesDevice&) = delete;
    GlesDevice& operator=(const GlesDevice&) = delete;

    // Unique per backend in the process: tells GPU copies of different backends apart.
    std::uint64_t Id() const { return _id; }

    void Track(GlesObjectKind kind, GLuint name);
    // Queues a tracked object for deletion at the next DeleteReleased().
    void Release(GlesObjectKind kind, GLuint name);
    // The backend's context must be current.
    void DeleteReleased();
    void DeleteAll();

private:
    static std::uint64_t Key(GlesObjectKind kind, GLuint name) {
        return (static_cast<std::uint64_t>(kind) << 32) | name;
    }
    static void Delete(std::uint64_t key);

    std::uint64_t _id;
    std::unordered_set<std::uint64_t> _live;
    std::vector<std::uint64_t> _released;
};

} // namespace engine
