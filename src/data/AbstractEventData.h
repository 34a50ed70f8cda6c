#pragma once
// A shared asset holding one value of type T that tells its listeners on every assignment, with no
// comparison against the value held: assigning the same value again raises everything again.
//
// Rules callers and derived kinds rely on:
// - Until the first SetValue() of the run, every Value() asks GetDefaultValue() afresh (a saved kind
//   reads its storage each time); from the first assignment on, Value() returns the assigned value.
// - SetValue(v): OnValueChanged(v), then the data-changed listeners, then CustomOnValueChanged(v),
//   all before SetValue() returns; listeners run in subscription order over the list as it was when
//   raising began, and one that reads Value() sees v.
// - A listener that assigns again during raising overtakes the running assignment: the newer value
//   is raised in full (and handed to CustomOnValueChanged) at once, and the older assignment then
//   stops, telling no further listener and skipping its hook. Every listener's last word, and the
//   hook's, is therefore the value actually held.
// - The data-changed subscription is virtual so a derived kind can offer it under its own name.
// - GetValueString() and GetObjectValue() read Value(). A value type other than the seven of
//   AbstractEventData.cpp needs ValueText() and ToEventDataValue() overloads in namespace decant.

#include "data/EventDataValue.h"
#include "data/ValueText.h"
#include "engine/core/Asset.h"
#include "engine/core/Event.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace decant {

template <typename T> class AbstractEventData : public engine::Asset {
public:
    using DataObjectCallback = std::function<void()>;

    AbstractEventData() = default;
    explicit AbstractEventData(T initialDefault) : defaultValue(std::move(initialDefault)) {}

    T Value() const {
        // Before the first assignment _value means nothing; the default is asked for every time.
        if (_calledSetValue) return _value;
        return GetDefaultValue();
    }

    void SetValue(T value) {
        _value = value;
        _calledSetValue = true;
        const std::uint64_t assignment = ++_assignmentCount;
        // A nested assignment has already told every listener, and the hook, the newer value;
        // going on would hand them the older one and leave it in storage.
        const auto stillNewest = [this, assignment] { return _assignmentCount == assignment; };

        OnValueChanged.RaiseWhile(stillNewest, value);
        if (!stillNewest()) return;
        OnDataObjectChanged.RaiseWhile(stillNewest);
        if (!stillNewest()) return;
        CustomOnValueChanged(value);
    }

    virtual T GetDefaultValue() const { return defaultValue; }
    virtual std::string GetValueString() const { return ValueText(Value()); }
    virtual engine::SubscriptionToken SubscribeDataObjectChanged(DataObjectCallback callback) {
        return OnDataObjectChanged.Subscribe(std::move(callback));
    }
    virtual void UnsubscribeDataObjectChanged(engine::SubscriptionToken token) {
        OnDataObjectChanged.Unsubscribe(token);
    }
    virtual EventDataValue GetObjectValue() const { return ToEventDataValue(Value()); }

    // The value before the first assignment; for a saved kind, the fallback when storage has none.
    T defaultValue{};
    // Told the new value on every assignment.
    engine::Event<T> OnValueChanged;

protected:
    // Runs last in every assignment that is not overtaken, after all listeners; a saved kind
    // writes its storage here.
    virtual void CustomOnValueChanged(const T& /*value*/) {}

    // Told on every assignment, after OnValueChanged; reached through the virtual subscription.
    engine::Event<> OnDataObjectChanged;

private:
    T _value{};
    bool _calledSetValue = false;
    // Counts assignments so a running one can tell that a listener has made a newer one.
    std::uint64_t _assignmentCount = 0;
};

// The seven kinds are compiled once, in AbstractEventData.cpp.
extern template class AbstractEventData<bool>;
extern template class AbstractEventData<std::int32_t>;
extern template class AbstractEventData<std::int64_t>;
extern template class AbstractEventData<float>;
extern template class AbstractEventData<double>;
extern template class AbstractEventData<std::optional<std::string>>;
extern template class AbstractEventData<engine::Color>;

} // namespace decant
