/*
 * Stores a shader's sources and keeps one process-wide table that turns property names into ids
 * and back.
 */
#include "engine/render/Shader.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// Names are interned once and never forgotten, so an id stays valid for the whole run.
struct PropertyNames {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    // The empty string fills slot 0, so the first interned name gets id 1.
    std::vector<std::string> names{std::string()};
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

} // namespace

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : Asset(std::move(name)), _vertexSource(std::move(vertexSource)),
      _fragmentSource(std::move(fragmentSource)) {
}

int Shader::PropertyToID(std::string_view name) {
    PropertyNames& names = Names();
    std::lock_guard lock(names.mutex);
    // The new id is the current length of names, so the append must follow under the same lock for
    // the id to index its own name.
    const auto [it, added] = names.ids.try_emplace(std::string(name), static_cast<int>(names.names.size()));
    if (added) names.names.emplace_back(name);
    return it->second;
}

std::string Shader::PropertyName(int id) {
    PropertyNames& names = Names();
    std::lock_guard lock(names.mutex);
    if (id <= 0 || id >= static_cast<int>(names.names.size())) return {};
    // Returned by value, since a later append may move the strings once the lock is released.
    return names.names[static_cast<std::size_t>(id)];
}

} // namespace engine
