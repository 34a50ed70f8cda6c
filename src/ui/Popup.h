#pragma once
// A panel shown above the game and hidden again (settings, level complete, ...), on the root of its
// popup's scene object, with an optional closing animation that the close waits out before hiding.
//
// Rules callers rely on:
// - Showing() is the scene object's own active flag; the parents' state does not count.
// - Open() always runs in full: it moves the popup above its siblings, activates it and runs the
//   open hooks, even when it is already open; it does not stop a close that is waiting out its
//   delay, so such a popup still hides when the delay ends.
// - Close() is refused with a warning when the popup is hidden or already closing; the callback
//   given is then never run. With animCloseTime 0 or less, or under an inactive parent (where no
//   routine would step the delay), the whole close is done before Close() returns.
// - A popup whose close is cut short by deactivation (its parent switched off mid-delay) is no
//   longer closing: it stays shown and a later Close() works.
// - Popups are built inactive. One built active plays its close when its manager takes it, and
//   hides itself after animCloseTime.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>

namespace decant {

class Popup : public engine::Component {
public:
    bool Showing() const;
    bool Closing() const { return _closing; }

    virtual void Open();
    virtual void Close();
    // `actionClosed` runs once, after the close has finished; never when the close is refused.
    virtual void Close(std::function<void()> actionClosed);
    // Hooks for derived popups; nothing here.
    virtual void OnOpen() {}
    virtual void OnClose() {}
    virtual void Init() {}

    engine::EventList<> onOpen;           // every open
    engine::EventList<> onClosed;         // when a close has finished
    float animCloseTime = 0.0f;           // seconds from the start of a close to the hiding
    engine::EventList<> triggerAnimClose; // at the start of a close: starts the closing animation
    engine::Event<> EventOnClose;         // raised when a close has finished
    engine::Event<> EventOnOpen;          // raised on every open

protected:
    void OnDisable() override;

private:
    engine::Routine CloseRoutine(float delay, std::function<void()> actionClosed);

    bool _closing = false;
};

} // namespace decant
