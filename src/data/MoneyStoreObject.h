#pragma once
// A saved amount of money (a double), with its own names for the value and its change event.
// OnMoneyChanged is the data-changed event: its callbacks take no arguments.

#include "data/SavedDataDoubleObject.h"
#include "engine/core/Event.h"

#include <functional>
#include <utility>

namespace decant {

class MoneyStoreObject : public SavedDataDoubleObject {
public:
    static constexpr double kMaxMoneyBonus = 1000000;

    using SavedDataDoubleObject::SavedDataDoubleObject;

    virtual double Money() const { return Value(); }
    virtual void SetMoney(double money) { SetValue(money); }
    virtual engine::SubscriptionToken SubscribeMoneyChanged(std::function<void()> callback) {
        return SubscribeDataObjectChanged(std::move(callback));
    }
    virtual void UnsubscribeMoneyChanged(engine::SubscriptionToken token) {
        UnsubscribeDataObjectChanged(token);
    }

    void MaxMoney() { SetMoney(Money() + kMaxMoneyBonus); }
    void ResetMoney() { SetMoney(0); }
    void AddMoney(int bonus) { SetMoney(Money() + bonus); }
};

} // namespace decant
