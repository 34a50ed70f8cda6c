#pragma once
// Multicast callbacks (OnValueChanged, OnTap, ...).
//
// Rules callers rely on:
// - Raise() calls the callbacks in subscription order over the list as it was when raising began:
//   a callback unsubscribed during raising is still called this time; one subscribed during raising
//   is first called by the next Raise().
// - A callback subscribed with an owner is skipped once its owner is destroyed, even in the middle
//   of a Raise() (calling into a destroyed object would be a crash).
// - Raising is re-entrant: a callback may raise the same event again.
// - RaiseWhile() lets the raiser stop before the remaining callbacks (see there).

#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using SubscriptionToken = std::uint64_t;
inline constexpr SubscriptionToken kNoSubscription = 0;

template <typename... Args> class Event {
public:
    using Callback = std::function<void(Args...)>;

    SubscriptionToken Subscribe(Callback callback) { return Add(std::move(callback), nullptr); }
    // The callback is skipped once `owner` is destroyed.
    SubscriptionToken Subscribe(const Object& owner, Callback callback) {
        return Add(std::move(callback), owner.LifetimeToken());
    }
    void Unsubscribe(SubscriptionToken token) {
        std::erase_if(_entries, [token](const std::shared_ptr<Entry>& e) { return e->token == token; });
    }
    void Clear() { _entries.clear(); }

    void Raise(Args... args) const {
        RaiseWhile([] { return true; }, args...);
    }

    // Raise() that asks keepRaising() before each callback and stops at the first "no"; for an
    // owner whose raise may be overtaken by a nested one and must not hand stale values on.
    template <typename KeepRaising> void RaiseWhile(KeepRaising&& keepRaising, Args... args) const {
        if (_entries.empty()) return;
        // The snapshot keeps each callback alive even if it is unsubscribed while it runs.
        const std::vector<std::shared_ptr<Entry>> snapshot = _entries;
        for (const auto& entry : snapshot) {
            if (!keepRaising()) return;
            if (entry->owner && !entry->owner->alive) continue;
            entry->callback(args...);
        }
    }

    std::size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }

private:
    struct Entry {
        SubscriptionToken token;
        Callback callback;
        std::shared_ptr<Lifetime> owner;
    };

    SubscriptionToken Add(Callback callback, std::shared_ptr<Lifetime> owner) {
        const SubscriptionToken token = ++_nextToken;
        _entries.push_back(std::make_shared<Entry>(Entry{token, std::move(callback), std::move(owner)}));
        return token;
    }

    std::vector<std::shared_ptr<Entry>> _entries;
    SubscriptionToken _nextToken = 0;
};

// A configurable event list: filled by the authored wiring in game/, invoked by the code with fixed
// arguments. Invoking a list without listeners does nothing.
template <typename... Args> class EventList {
public:
    using Listener = std::function<void(Args...)>;

    SubscriptionToken AddListener(Listener listener) { return _event.Subscribe(std::move(listener)); }
    SubscriptionToken AddListener(const Object& owner, Listener listener) {
        return _event.Subscribe(owner, std::move(listener));
    }
    void RemoveListener(SubscriptionToken token) { _event.Unsubscribe(token); }
    void RemoveAllListeners() { _event.Clear(); }
    bool HasListeners() const { return !_event.Empty(); }
    void Invoke(Args... args) const { _event.Raise(args...); }

private:
    Event<Args...> _event;
};

} // namespace engine
