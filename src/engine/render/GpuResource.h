#pragma once
// The backend's copy of an asset on the graphics device (a texture, a vertex buffer, a linked
// program). Each asset keeps at most one in a GpuResourceSlot and frees it when the asset goes, so
// GPU memory lives exactly as long as the asset. A backend makes the copy lazily on first draw and
// recognises its own by OwnerId(); a copy made by another backend is replaced.

#include <cstdint>
#include <memory>

namespace engine {

class GpuResource {
public:
    explicit GpuResource(std::uint64_t ownerId) : _ownerId(ownerId) {}
    virtual ~GpuResource() = default;
    GpuResource(const GpuResource&) = delete;
    GpuResource& operator=(const GpuResource&) = delete;

    std::uint64_t OwnerId() const { return _ownerId; }

private:
    std::uint64_t _ownerId;
};

// Held by an asset; mutable through a const asset because the GPU copy is a cache of its contents.
class GpuResourceSlot {
public:
    GpuResourceSlot() = default;
    GpuResourceSlot(const GpuResourceSlot&) = delete;
    GpuResourceSlot& operator=(const GpuResourceSlot&) = delete;

    // The copy if the backend with this id made it, else nullptr.
    template <typename T> T* Get(std::uint64_t ownerId) const {
        if (!_resource || _resource->OwnerId() != ownerId) return nullptr;
        return static_cast<T*>(_resource.get());
    }
    void Set(std::unique_ptr<GpuResource> resource) const { _resource = std::move(resource); }
    void Reset() const { _resource.reset(); }
    bool IsEmpty() const { return _resource == nullptr; }

private:
    mutable std::unique_ptr<GpuResource> _resource;
};

} // namespace engine
