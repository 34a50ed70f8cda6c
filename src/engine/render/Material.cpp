/*
 * Builds a material from a shader and a name, taking over both.
 */
#include "engine/render/Material.h"

#include "engine/render/Shader.h"

namespace engine {

Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : Asset(std::move(name)), _shader(std::move(shader)) {
}

} // namespace engine
