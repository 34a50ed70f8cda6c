#pragma once
// Routes the pointer and the keys to the interface, one per scene. Each frame (in its Update) it:
// - raycasts the pointer over every active canvas, highest sortingOrder first and, within a canvas,
//   the graphic drawn last first; only raycastTarget graphics on active objects with the component
//   enabled count, so a full-screen image (a popup's blocker) stops everything under it;
// - on a press, gives OnPointerDown to the topmost object hit, or the nearest parent that takes it,
//   and moves the keyboard focus to the Selectable there (or clears it); on the release, OnPointerUp
//   goes to the object that took the press, and OnPointerClick follows when the release is over that
//   same object;
// - for the mouse, sends OnPointerEnter / OnPointerExit as the topmost object under it changes;
// - moves the keyboard focus between interactable Selectables that the player can reach (a raycast
//   at the element's centre hits the element itself, so nothing under a popup): Tab to the next in
//   hierarchy order, Shift+Tab to the previous, the arrow keys to the nearest one that way on screen;
//   Enter submits the focused one (a Button clicks); Escape gives OnCancel to the focused object when
//   it takes it, and otherwise raises OnCancelUnhandled.
// RaycastAll and IsPointerOverUi answer at any time, for code outside the interface (touch rectangles).

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/ui/EventHandlers.h"

#include <vector>

namespace engine {

class Canvas;
class Graphic;
class Input;
class Selectable;

struct RaycastResult {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    Canvas* canvas = nullptr;
};

class EventSystem : public Component {
public:
    // The host's input, observed; it outlives the scene. Without it nothing is routed.
    Input* input = nullptr;

    // Raised when Escape is pressed and the focused object does not take it (or nothing has focus).
    Event<> OnCancelUnhandled;

    // Every raycast target under a screen position, topmost first.
    std::vector<RaycastResult> RaycastAll(Vec2 screenPosition) const;
    bool IsPointerOverUi(Vec2 screenPosition) const;

    // The object with the keyboard focus, or nullptr.
    GameObject* CurrentSelectedGameObject() const;
    void SetSelectedGameObject(GameObject* object);

    // The enabled event system on an active object of the scene, or nullptr.
    static EventSystem* Find(const Scene& scene);

protected:
    void Update() override;
    void OnDisable() override;

private:
    void ProcessPointer();
    void ProcessPress(const PointerEventData& base, GameObject* hit);
    void ProcessRelease(PointerEventData data, GameObject* hit);
    void ProcessHover(const PointerEventData& base, GameObject* hit);
    void ProcessKeys();
    void MoveFocusInOrder(int step);
    void MoveFocusToward(Vec2 direction);
    std::vector<Selectable*> ReachableSelectables() const;
    bool IsReachable(const Selectable& selectable) const;
    void Submit();
    void Cancel();

    Handle<GameObject> _selected;
    Handle<GameObject> _pressed;
    Handle<GameObject> _hovered;
    Vec2 _pressPosition;
};

} // namespace engine
