#pragma once
// Loads shaders by name from <assets>/shaders/<name>.vert and <name>.frag and keeps each one for the
// rest of the run, so every material asking for "sprite" shares one program.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Material;
class Shader;

class ShaderLibrary {
public:
    explicit ShaderLibrary(std::filesystem::path assetsDirectory);
    ShaderLibrary(const ShaderLibrary&) = delete;
    ShaderLibrary& operator=(const ShaderLibrary&) = delete;

    const std::filesystem::path& AssetsDirectory() const { return _assets; }

    // Logs an error and returns nullptr when either file is missing or unreadable; a later call
    // tries again.
    std::shared_ptr<Shader> Get(std::string_view name);
    // A new material on the named shader, or nullptr when the shader cannot be loaded.
    std::shared_ptr<Material> CreateMaterial(std::string_view shaderName, std::string materialName = {});

private:
    std::filesystem::path _assets;
    std::unordered_map<std::string, std::shared_ptr<Shader>> _shaders;
};

} // namespace engine
