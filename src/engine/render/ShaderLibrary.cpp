/*
 * Loads a shader's two source files on first request and answers later requests for the same name
 * from a map. CreateMaterial goes through the same lookup, so materials made for one name share
 * one shader.
 */
#include "engine/render/ShaderLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace engine {
namespace {

// Reads in binary mode, so line endings arrive unchanged; a file that cannot be opened gives
// nullopt.
std::optional<std::string> ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return text.str();
}

} // namespace

ShaderLibrary::ShaderLibrary(std::filesystem::path assetsDirectory) : _assets(std::move(assetsDirectory)) {
}

std::shared_ptr<Shader> ShaderLibrary::Get(std::string_view name) {
    const std::string key(name);
    if (const auto it = _shaders.find(key); it != _shaders.end()) return it->second;
    const std::filesystem::path base = _assets / "shaders" / key;
    // The suffix is appended to the text instead of replacing an extension, so a name with a dot
    // survives: "a.b" becomes "a.b.vert".
    const std::filesystem::path vertexPath = base.string() + ".vert";
    const std::filesystem::path fragmentPath = base.string() + ".frag";
    auto vertex = ReadText(vertexPath);
    if (!vertex) {
        Log::Error("ShaderLibrary", "Cannot read shader {0}", vertexPath.string());
        return nullptr;
    }
    auto fragment = ReadText(fragmentPath);
    if (!fragment) {
        Log::Error("ShaderLibrary", "Cannot read shader {0}", fragmentPath.string());
        return nullptr;
    }
    // Reached only with both sources read, so a failed load leaves no entry behind.
    auto shader = std::make_shared<Shader>(key, std::move(*vertex), std::move(*fragment));
    _shaders.emplace(key, shader);
    return shader;
}

std::shared_ptr<Material> ShaderLibrary::CreateMaterial(std::string_view shaderName,
                                                        std::string materialName) {
    auto shader = Get(shaderName);
    if (!shader) return nullptr;
    // An unnamed material takes its shader's name.
    if (materialName.empty()) materialName = std::string(shaderName);
    return std::make_shared<Material>(std::move(shader), std::move(materialName));
}

} // namespace engine
