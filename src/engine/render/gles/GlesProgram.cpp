/*
 * Builds a linked GL program from a shader's two sources, or from a binary saved by an earlier
 * run, and tabulates its uniforms for the backend to fill. Prepare() keeps the result, good or
 * bad, in the shader's GPU slot. Build() tries the saved binary first, falls back to compiling and
 * linking, saves what it linked, and reads the uniforms by either route. The saved file's key ties
 * it to the sources and the driver, and its closing hash shows damage.
 */
#include "engine/render/gles/GlesProgram.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileIO.h"
#include "engine/render/Shader.h"
#include "engine/render/gles/GlesVertex.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The length counts the closing zero, so 1 already means an empty log.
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

// Answers 0, which GL gives to no shader, after logging the compiler's text and deleting the
// object.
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

// A kept program: the magic, the key, the driver's binary format and length, the binary, and a hash
// of everything before it. The key is a hash of the shader's sources and of the driver that linked
// it, so a new shader or a new driver makes the file stale.
constexpr std::string_view kProgramMagic = "DCNTPRG1";
// 8 + 8 + 4 + 4 = 24 bytes. The key starts at 8, the format at 16, the length at 20 and the binary
// at 24, with the 8-byte hash after it: a 1000-byte binary makes a 1032-byte file.
constexpr std::size_t kProgramHeader = kProgramMagic.size() + 8 + 4 + 4;

std::uint64_t Fnv(std::string_view bytes, std::uint64_t h = 0xCBF29CE484222325ull) {
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ull;
    }
    return h;
}

std::uint64_t ProgramKey(const Shader& shader) {
    std::uint64_t key = Fnv(shader.VertexSource());
    // The separator marks where one source ends, so text moved from the end of the vertex shader
    // to the start of the fragment shader changes the bytes hashed.
    key = Fnv(shader.FragmentSource(), Fnv("\n--\n", key));
    for (const GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        key = Fnv(text ? text : "?", Fnv("\n", key));
    }
    return key;
}

std::optional<std::filesystem::path> ProgramFile(const Shader& shader) {
    const std::optional<std::filesystem::path>& folder = Application::Current().ShaderProgramFolder();
    if (!folder) return std::nullopt;
    // Named after the shader alone, so a changed shader overwrites its old file instead of adding
    // another.
    return *folder / (shader.Name() + ".program");
}

template <typename T> T Field(const std::string& bytes, std::size_t at) {
    T value{};
    // Copied out because the bytes at this offset need not be aligned for T. The byte order is the
    // machine's own, as Put() writes it.
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}

template <typename T> void Put(std::string& bytes, T value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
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

// The checks build on one another: the size is tested before the fields are read, the length field
// before the hash is located, and the hash before the driver sees the binary. A missing folder
// setting or file answers false without a log line.
bool GlesProgram::LoadKept(const Shader& shader, std::uint64_t key) {
    const std::optional<std::filesystem::path> file = ProgramFile(shader);
    std::error_code error;
    if (!file || !std::filesystem::exists(*file, error)) return false;
    const std::optional<std::string> bytes = ReadFile(*file);
    const auto unusable = [&](const char* why) {
        Log::Info("GlesRenderBackend", "Kept program {0} is {1}; compiling shader '{2}'", file->string(), why,
                  shader.Name());
        return false;
    };
    if (!bytes || bytes->size() < kProgramHeader + 8) return unusable("unreadable or cut short");
    if (bytes->compare(0, kProgramMagic.size(), kProgramMagic) != 0) return unusable("not a kept program");
    if (Field<std::uint64_t>(*bytes, kProgramMagic.size()) != key) return unusable("stale");
    const auto format = Field<std::uint32_t>(*bytes, kProgramMagic.size() + 8);
    const auto length = Field<std::uint32_t>(*bytes, kProgramMagic.size() + 12);
    if (bytes->size() != kProgramHeader + length + 8) return unusable("cut short or too long");
    const std::size_t checked = kProgramHeader + length;
    if (Field<std::uint64_t>(*bytes, checked) != Fnv(std::string_view(*bytes).substr(0, checked)))
        return unusable("damaged");
    // A refusal shows up as a failed link status, and Link() can still use the same program object
    // afterwards.
    glProgramBinary(_program, format, bytes->data() + kProgramHeader, static_cast<GLsizei>(length));
    GLint ok = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) return unusable("refused by the driver");
    return true;
}

void GlesProgram::Keep(const Shader& shader, std::uint64_t key) const {
    const std::optional<std::filesystem::path> file = ProgramFile(shader);
    if (!file) return;
    GLint length = 0;
    glGetProgramiv(_program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return; // the driver keeps no binaries
    std::string binary(static_cast<std::size_t>(length), '\0');
    GLenum format = 0;
    // The driver writes back how many bytes it really used, and the string is trimmed to that.
    glGetProgramBinary(_program, length, &length, &format, binary.data());
    if (length <= 0) return;
    binary.resize(static_cast<std::size_t>(length));
    std::string bytes(kProgramMagic);
    Put(bytes, key);
    Put(bytes, static_cast<std::uint32_t>(format));
    Put(bytes, static_cast<std::uint32_t>(binary.size()));
    bytes += binary;
    // The hash is worked out before Put() appends it, so it covers the magic through the binary,
    // the same span LoadKept() checks.
    Put(bytes, Fnv(bytes));
    std::error_code error;
    std::filesystem::create_directories(file->parent_path(), error);
    // Logs its own failure; the shader is compiled again next time.
    if (!error) WriteFileAtomically(*file, bytes);
}

GlesProgram* GlesProgram::Prepare(const Shader& shader, const std::shared_ptr<GlesDevice>& device) {
    if (auto* copy = shader.Gpu().Get<GlesProgram>(device->Id())) return copy->_valid ? copy : nullptr;
    auto made = std::make_unique<GlesProgram>(device, glCreateProgram());
    GlesProgram* copy = made.get();
    // Stored before building, so a program that fails stays in the slot with _valid false, and
    // later calls answer nullptr without compiling or logging again.
    shader.Gpu().Set(std::move(made));
    copy->_valid = copy->Build(shader);
    return copy->_valid ? copy : nullptr;
}

bool GlesProgram::Build(const Shader& shader) {
    // A program kept from an earlier run skips the compiler, whose first use alone takes milliseconds.
    const std::uint64_t key = ProgramKey(shader);
    // Loading a binary resets uniforms to their initial values, so the sampler units must be set
    // here just as after a link.
    if (LoadKept(shader, key)) return ReadUniforms(shader);
    if (!Link(shader)) return false;
    Keep(shader, key);
    return ReadUniforms(shader);
}

bool GlesProgram::Link(const Shader& shader) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, shader.VertexSource(), shader);
    if (vertex == 0) return false;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, shader.FragmentSource(), shader);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return false;
    }
    glAttachShader(_program, vertex);
    glAttachShader(_program, fragment);
    // Attribute locations and the retrievable hint take effect at the next link, so they must come
    // before glLinkProgram().
    glBindAttribLocation(_program, kPositionAttribute, "a_position");
    glBindAttribLocation(_program, kUvAttribute, "a_uv");
    glBindAttribLocation(_program, kColorAttribute, "a_color");
    glProgramParameteri(_program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(_program);
    // The linked program no longer needs the shader objects; one left attached would survive
    // glDeleteShader() until detached.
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
    return true;
}

bool GlesProgram::ReadUniforms(const Shader& shader) {
    // The glUniform1i() below writes to the program in use.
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
        // GL reports an array under its first element, such as "u_tints[0]"; the name is cut to
        // "u_tints". Arrays longer than one then fail the size check.
        if (const auto bracket = name.find('['); bracket != std::string::npos) name.resize(bracket);
        const GLint location = glGetUniformLocation(_program, name.c_str());
        // A matrix the shader does not use keeps location -1, which the backend skips.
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
        // Units are dealt out as samplers turn up, 0, 1, 2, and stay fixed, so the backend just
        // binds a texture on the recorded unit.
        if (type == GL_SAMPLER_2D) {
            uniform.textureUnit = nextUnit++;
            glUniform1i(location, uniform.textureUnit);
        }
        _uniforms.push_back(uniform);
    }
    return true;
}

} // namespace engine
