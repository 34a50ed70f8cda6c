#pragma once
// Base of everything the engine can name and destroy: scene objects, components and shared assets.
// An object is never copied; other code refers to it by pointer or, when it may go first, by Handle.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Shared between an object and every Handle to it; outlives the object so a Handle can say "gone".
struct Lifetime {
    bool alive = true;
};

class Object {
public:
    explicit Object(std::string name = {});
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // Unique within the process, never reused.
    std::int32_t InstanceId() const { return _instanceId; }
    // False from the moment the object is destroyed (before its memory is freed).
    bool IsAlive() const { return _lifetime->alive; }
    const std::shared_ptr<Lifetime>& LifetimeToken() const { return _lifetime; }

protected:
    void MarkDestroyed() { _lifetime->alive = false; }

private:
    std::string _name;
    std::int32_t _instanceId;
    std::shared_ptr<Lifetime> _lifetime = std::make_shared<Lifetime>();
};

// True when the pointer is set and its object is not destroyed.
inline bool IsAlive(const Object* object) {
    return object != nullptr && object->IsAlive();
}

} // namespace engine
