/*
 * Numbers objects from one atomic counter and marks their shared lifetime dead on destruction.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<std::int32_t> gNextInstanceId{1};
}

Object::Object(std::string name) : _name(std::move(name)), _instanceId(gNextInstanceId.fetch_add(1)) {
}

Object::~Object() {
    _lifetime->alive = false;
}

} // namespace engine
