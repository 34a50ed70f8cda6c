/*
 * Keeps a GL texture in step with a Texture2D, on demand at draw time. Prepare finds or makes the
 * copy stored on the texture for the given device, then compares version numbers to decide whether
 * texels, sampler settings, both or neither are sent again. It needs a current GL context and may
 * change the bound texture, but binds nothing when all is up to date, so callers must bind the
 * returned name themselves.
 */
#include "engine/render/gles/GlesTexture.h"

#include "engine/core/Log.h"
#include "engine/render/IRenderBackend.h"
#include "engine/render/Texture2D.h"

namespace engine {

GlesTexture::GlesTexture(const std::shared_ptr<GlesDevice>& device, GLuint name)
    : GpuResource(device->Id()), _device(device), _name(name) {
    device->Track(GlesObjectKind::Texture, name);
}

GlesTexture::~GlesTexture() {
    // The copy holds the device weakly, so one that outlives its device releases nothing.
    if (auto device = _device.lock()) device->Release(GlesObjectKind::Texture, _name);
}

GLuint GlesTexture::Prepare(const Texture2D& texture, const std::shared_ptr<GlesDevice>& device,
                            RenderStats& stats) {
    auto* copy = texture.Gpu().Get<GlesTexture>(device->Id());
    if (!copy) {
        GLuint name = 0;
        glGenTextures(1, &name);
        auto made = std::make_unique<GlesTexture>(device, name);
        copy = made.get();
        texture.Gpu().Set(std::move(made));
    }
    // Tested before the versions, and the flag is never cleared, so the size error is logged once
    // per copy.
    if (copy->_tooBig) return 0;
    if (copy->_pixelVersion != texture.PixelVersion()) {
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        if (texture.Width() > maxSize || texture.Height() > maxSize) {
            Log::Error("GlesRenderBackend", "Texture '{0}' of {1}x{2} is larger than the device allows ({3})",
                       texture.Name(), texture.Width(), texture.Height(), maxSize);
            copy->_tooBig = true;
            return 0;
        }
        glBindTexture(GL_TEXTURE_2D, copy->_name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // A new copy is 0x0 and takes the allocating branch; a 256x256 texture changed at the same
        // size reuses its storage.
        if (copy->_width == texture.Width() && copy->_height == texture.Height()) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.Width(), texture.Height(), GL_RGBA,
                            GL_UNSIGNED_BYTE, texture.Pixels().data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, texture.Pixels().data());
            copy->_width = texture.Width();
            copy->_height = texture.Height();
        }
        copy->_pixelVersion = texture.PixelVersion();
        ++stats.textureUploads;
    }
    if (copy->_samplerVersion != texture.SamplerVersion()) {
        glBindTexture(GL_TEXTURE_2D, copy->_name);
        const GLint filter = texture.Filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint wrap = texture.Wrap() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // Only level 0 is uploaded, so GL's default mipmapping minification filter would leave the
        // texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        copy->_samplerVersion = texture.SamplerVersion();
    }
    return copy->_name;
}

} // namespace engine
