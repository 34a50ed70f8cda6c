#pragma once
// The GPU copy of a Texture2D: one GL texture, re-uploaded when the texels or sampler settings
// changed since the last draw.

#include "engine/render/GpuResource.h"
#include "engine/render/gles/GlesDevice.h"

#include <memory>

namespace engine {

class Texture2D;
struct RenderStats;

class GlesTexture : public GpuResource {
public:
    // The GL name for drawing, uploading first if needed; 0 when the texture cannot be used (too big).
    static GLuint Prepare(const Texture2D& texture, const std::shared_ptr<GlesDevice>& device,
                          RenderStats& stats);

    GlesTexture(const std::shared_ptr<GlesDevice>& device, GLuint name);
    ~GlesTexture() override;

private:
    std::weak_ptr<GlesDevice> _device;
    GLuint _name;
    int _width = 0;
    int _height = 0;
    std::uint64_t _pixelVersion = 0;
    std::uint64_t _samplerVersion = 0;
    bool _tooBig = false;
};

} // namespace engine
