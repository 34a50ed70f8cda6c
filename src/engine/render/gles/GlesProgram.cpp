#include "engine/render/gles/GlesProgram.h"

#include "engine/core/Log.h"
#include "engine/render/Shader.h"
#include "engine/render/gles/GlesVertex.h"

#include <string>

namespace engine {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    if (length <= 1) return "no details";
    std::string text(static_cast<std::size_t>(length), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n'))
        text.pop_back();
    return text;
}

GLuint Compile(GLenum stage, const std::string& source, const Shader& shader) {
    const GLuint object = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(object, 1, &text, nullptr);
    glCompileShader(object);
    GLint ok = GL_FALSE;
    glGetShaderiv(object, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error("GlesRenderBackend", "Shader '{0}' ({1}) does not compile: {2}", shader.Name(),
                   stage == GL_VERTEX_SHADER ? "vertex" : "fragment", InfoLog(object, false));
        glDeleteShader(object);
        return 0;
    }
    return object;
}

bool IsSupported(GLenum type) {
    switch (type) {
    case GL_FLOAT:
    case GL_FLOAT_VEC2:
    case GL_FLOAT_VEC3:
    case GL_FLOAT_VEC4:
    case GL_INT:
    case GL_BOOL:
    case GL_SAMPLER_2D:
        return true;
    default:
        return false;
    }
}

} // namespace

GlesProgram::GlesProgram(const std::shared_ptr<GlesDevice>& device, GLuint program)
    : GpuResource(device->Id()), _device(device), _program(program) {
    device->Track(GlesObjectKind::Program, program);
}

GlesProgram::~GlesProgram() {
    if (auto device = _device.lock()) device->Release(GlesObjectKind::Program, _program);
}

GlesProgram* GlesProgram::Prepare(const Shader& shader, const std::shared_ptr<GlesDevice>& device) {
    if (auto* copy = shader.Gpu().Get<GlesProgram>(device->Id())) return copy->_valid ? copy : nullptr;
    auto made = std::make_unique<GlesProgram>(device, glCreateProgram());
    GlesProgram* copy = made.get();
    shader.Gpu().Set(std::move(made));
    copy->_valid = copy->Build(shader);
    return copy->_valid ? copy : nullptr;
}

bool GlesProgram::Build(const Shader& shader) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, shader.VertexSource(), shader);
    if (vertex == 0) return false;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, shader.FragmentSource(), shader);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return false;
    }
    glAttachShader(_program, vertex);
    glAttachShader(_program, fragment);
    glBindAttribLocation(_program, kPositionAttribute, "a_position");
    glBindAttribLocation(_program, kUvAttribute, "a_uv");
    glBindAttribLocation(_program, kColorAttribute, "a_color");
    glLinkProgram(_program);
    glDetachShader(_program, vertex);
    glDetachShader(_program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error("GlesRenderBackend", "Shader '{0}' does not link: {1}", shader.Name(),
                   InfoLog(_program, true));
        return false;
    }

    glUseProgram(_program);
    GLint count = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char nameBuffer[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(_program, static_cast<GLuint>(i), sizeof(nameBuffer), &length, &size, &type,
                           nameBuffer);
        std::string name(nameBuffer, static_cast<std::size_t>(length));
        if (const auto bracket = name.find('['); bracket != std::string::npos) name.resize(bracket);
        const GLint location = glGetUniformLocation(_program, name.c_str());
        if (name == "u_viewProjection") {
            _viewProjection = location;
            continue;
        }
        if (name == "u_model") {
            _model = location;
            continue;
        }
        if (!IsSupported(type) || size != 1) {
            Log::Warning("GlesRenderBackend", "Shader '{0}': uniform '{1}' is of a kind materials cannot set",
                         shader.Name(), name);
            continue;
        }
        Uniform uniform{Shader::PropertyToID(name), location, type, -1};
        if (type == GL_SAMPLER_2D) {
            uniform.textureUnit = nextUnit++;
            glUniform1i(location, uniform.textureUnit);
        }
        _uniforms.push_back(uniform);
    }
    return true;
}

} // namespace engine
