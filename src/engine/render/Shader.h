#pragma once
// A GLSL ES 3.00 vertex and fragment shader pair, compiled and linked by the backend on first use.
// Shared by std::shared_ptr (usually through a ShaderLibrary); the linked program goes with it.
//
// What a shader can rely on:
//   in vec3 a_position; in vec2 a_uv; in vec4 a_color;   vertex position, texture coordinate, colour
//   uniform mat4 u_viewProjection;                        world to clip space, set per camera
//   uniform mat4 u_model;                                 object to world (identity for sprites, whose
//                                                         vertices arrive in world space)
// Every other uniform is a material property found by name (float, vec2/3/4 or sampler2D). A
// property nobody sets reads as zero, except a vec4 "_Color", which reads as opaque white, and a
// sampler, which reads a white texel; "_MainTex" of a sprite is the sprite's texture.
// Fragment shaders output straight (not premultiplied) alpha; the default blend mode composites it.

#include "engine/core/Asset.h"
#include "engine/render/GpuResource.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Shader : public Asset {
public:
    Shader(std::string name, std::string vertexSource, std::string fragmentSource);

    const std::string& VertexSource() const { return _vertexSource; }
    const std::string& FragmentSource() const { return _fragmentSource; }

    // A stable id for a property name, the same for the whole process; ids start at 1.
    static int PropertyToID(std::string_view name);
    // The name of an id made by PropertyToID, or an empty string.
    static std::string PropertyName(int id);

    const GpuResourceSlot& Gpu() const { return _gpu; }

private:
    std::string _vertexSource;
    std::string _fragmentSource;
    GpuResourceSlot _gpu;
};

} // namespace engine
