#pragma once
// A reference to an object that may be destroyed first: Get() answers nullptr once it is gone,
// instead of dangling.

#include "engine/core/Object.h"

#include <memory>

namespace engine {

template <typename T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : _target(target) {
        if (target) _lifetime = static_cast<const Object*>(target)->LifetimeToken();
    }
    Handle(T& target) : Handle(&target) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.Get()) {}

    T* Get() const { return (_lifetime && _lifetime->alive) ? _target : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // True if the handle was set to an object that has since been destroyed.
    bool IsGone() const { return _lifetime && !_lifetime->alive; }
    void Reset() {
        _target = nullptr;
        _lifetime.reset();
    }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* _target = nullptr;
    std::shared_ptr<Lifetime> _lifetime;
};

} // namespace engine
