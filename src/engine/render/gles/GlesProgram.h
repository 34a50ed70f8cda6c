#pragma once
// The GPU copy of a Shader: the linked program and the table of its uniforms, each tied to a
// material property id or to one of the built-in matrices. A shader that fails to compile or link
// is logged once and stays unusable (its sources never change). Where the application names a
// folder for them, linked programs are kept there in the driver's binary form and loaded by later
// runs instead of compiled; a kept program that is stale, damaged or refused is logged and compiled.

#include "engine/render/GpuResource.h"
#include "engine/render/gles/GlesDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Shader;

class GlesProgram : public GpuResource {
public:
    struct Uniform {
        int propertyId = 0;
        GLint location = -1;
        GLenum type = 0;
        int textureUnit = -1; // samplers only
    };

    // The program ready to use, or nullptr when it does not build.
    static GlesProgram* Prepare(const Shader& shader, const std::shared_ptr<GlesDevice>& device);

    GlesProgram(const std::shared_ptr<GlesDevice>& device, GLuint program);
    ~GlesProgram() override;

    GLuint Name() const { return _program; }
    GLint ViewProjectionLocation() const { return _viewProjection; }
    GLint ModelLocation() const { return _model; }
    const std::vector<Uniform>& Uniforms() const { return _uniforms; }

private:
    bool Build(const Shader& shader);
    bool Link(const Shader& shader);
    bool ReadUniforms(const Shader& shader);
    // The program kept by an earlier run (Application::ShaderProgramFolder) when it is whole, of these
    // sources and this driver, and the driver takes it; anything else is logged, and compiled anew.
    bool LoadKept(const Shader& shader, std::uint64_t key);
    void Keep(const Shader& shader, std::uint64_t key) const;

    std::weak_ptr<GlesDevice> _device;
    GLuint _program;
    bool _valid = false;
    GLint _viewProjection = -1;
    GLint _model = -1;
    std::vector<Uniform> _uniforms;
};

} // namespace engine
