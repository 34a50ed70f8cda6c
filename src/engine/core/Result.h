#pragma once
// The one way a fallible operation answers inside a subsystem: a value, or an Error that says what
// went wrong. The caller decides whether to log, fall back or pass it on. Standard library only, so
// code that stands outside the engine (the save codec) can use it too.

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

struct Error {
    std::string message;
    // A subsystem's own number for the kind of failure (a tool's exit status, say); 0 when the
    // message is all there is.
    int code = 0;

    bool operator==(const Error&) const = default;
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : _state(std::in_place_index<0>, std::move(value)) {}
    Result(engine::Error error) : _state(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return _state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() & {
        assert(Ok());
        return std::get<0>(_state);
    }
    const T& Value() const& {
        assert(Ok());
        return std::get<0>(_state);
    }
    T&& Value() && {
        assert(Ok());
        return std::get<0>(std::move(_state));
    }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }
    T&& operator*() && { return std::move(*this).Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    template <typename U> T ValueOr(U&& fallback) const& {
        return Ok() ? std::get<0>(_state) : static_cast<T>(std::forward<U>(fallback));
    }

    const engine::Error& Error() const {
        assert(!Ok());
        return std::get<1>(_state);
    }

private:
    std::variant<T, engine::Error> _state;
};

// An operation that gives nothing back but may fail.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(engine::Error error) : _error(std::move(error)), _failed(true) {}

    bool Ok() const { return !_failed; }
    explicit operator bool() const { return Ok(); }

    const engine::Error& Error() const {
        assert(_failed);
        return _error;
    }

private:
    engine::Error _error;
    bool _failed = false;
};

} // namespace engine
