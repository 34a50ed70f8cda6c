/*
 * Turns the frame's pointer and key input into calls on interface components. Update first drops
 * focus from inactive objects, then handles the pointer, then the keys, so a key acts on the focus
 * a press has just set. A raycast through the canvases from top to bottom finds the object hit,
 * and a walk up its ancestors finds who handles the event. The pressed, hovered and selected
 * objects are remembered between frames; keyboard focus uses the same raycast to leave out covered
 * elements.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <optional>

namespace engine {
namespace {

template <typename Handler> bool HasHandler(const GameObject& object) {
    return std::ranges::any_of(object.Components(), [](const auto& component) {
        return component->IsActiveAndEnabled() && dynamic_cast<Handler*>(component.get()) != nullptr;
    });
}

// The object itself or its nearest ancestor with an active handler of that kind.
template <typename Handler> GameObject* HandlerObject(GameObject* from) {
    for (Transform* node = from != nullptr ? &from->transform() : nullptr; node != nullptr;
         node = node->Parent()) {
        if (HasHandler<Handler>(node->gameObject())) return &node->gameObject();
    }
    return nullptr;
}

// Calls every active handler of that kind on the object. The list is taken first: a handler may add
// components, or deactivate the object, while it runs.
template <typename Handler, typename Call> void Execute(GameObject* object, Call&& call) {
    if (object == nullptr) return;
    std::vector<Component*> components;
    for (const auto& component : object->Components())
        components.push_back(component.get());
    for (Component* component : components) {
        // Checked at the moment of the call, so a component switched off by an earlier handler is
        // passed over.
        if (!component->IsActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<Handler*>(component)) call(*handler);
    }
}

Selectable* NearestSelectable(GameObject* from) {
    for (Transform* node = from != nullptr ? &from->transform() : nullptr; node != nullptr;
         node = node->Parent()) {
        for (Selectable* selectable : node->gameObject().GetComponents<Selectable>()) {
            if (selectable->IsActiveAndEnabled()) return selectable;
        }
    }
    return nullptr;
}

// The element's centre in screen pixels, when it sits on a canvas.
std::optional<Vec2> ScreenCentre(const Selectable& selectable) {
    const auto* element = selectable.GetComponent<RectTransform>();
    if (element == nullptr) return std::nullopt;
    const Canvas* canvas = element->GetCanvas();
    if (canvas == nullptr) return std::nullopt;
    // The mean of the corners is the centre even when the element is rotated: (0, 0), (0, 40),
    // (100, 40) and (100, 0) sum to (200, 80), a quarter of which is (50, 20).
    Vec2 sum;
    for (const Vec2 corner : element->CanvasCorners())
        sum = sum + corner;
    return canvas->CanvasToScreenPoint(sum * 0.25f);
}

} // namespace

// Results run from topmost to lowest: canvases and their graphics are both walked against drawing
// order, so callers take the first entry as the hit.
std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPosition) const {
    std::vector<RaycastResult> results;
    std::vector<Canvas*> canvases = Canvas::ActiveCanvases(scene());
    // The canvas drawn last is on top.
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        (*canvas)->UpdateLayout();
        const Vec2 point = (*canvas)->ScreenToCanvasPoint(screenPosition);
        const std::vector<Graphic*>& graphics = (*canvas)->Graphics();
        for (auto graphic = graphics.rbegin(); graphic != graphics.rend(); ++graphic) {
            if (!(*graphic)->raycastTarget) continue;
            const RectTransform* element = (*graphic)->GetRectTransform();
            if (element == nullptr || !element->ContainsCanvasPoint(point)) continue;
            results.push_back({*graphic, &(*graphic)->gameObject(), *canvas});
        }
    }
    return results;
}

bool EventSystem::IsPointerOverUi(Vec2 screenPosition) const {
    return !RaycastAll(screenPosition).empty();
}

GameObject* EventSystem::CurrentSelectedGameObject() const {
    return _selected.Get();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* old = _selected.Get();
    if (old == object) return;
    if (old != nullptr) {
        for (Selectable* selectable : old->GetComponents<Selectable>())
            selectable->SetSelectedByEventSystem(false);
    }
    // Stored after the old object is told and before the new one is, so the new selectables are
    // notified with the selection already in place.
    _selected = object;
    if (object == nullptr) return;
    for (Selectable* selectable : object->GetComponents<Selectable>())
        selectable->SetSelectedByEventSystem(true);
}

EventSystem* EventSystem::Find(const Scene& scene) {
    EventSystem* found = nullptr;
    scene.ForEachComponent<EventSystem>([&](EventSystem& events) {
        if (found == nullptr && events.Enabled()) found = &events;
    });
    return found;
}

void EventSystem::Update() {
    // Focus on an object that went away is no focus.
    if (GameObject* selected = _selected.Get(); selected != nullptr && !selected->ActiveInHierarchy())
        SetSelectedGameObject(nullptr);
    if (_selected.IsGone()) _selected.Reset();
    if (input == nullptr) return;
    ProcessPointer();
    ProcessKeys();
}

// Forgets press and hover without sending up or exit events, so a press from before cannot become
// a click later. The selection stays.
void EventSystem::OnDisable() {
    _pressed.Reset();
    _hovered.Reset();
}

void EventSystem::ProcessPointer() {
    const bool down = input->PointerDownThisFrame();
    const bool up = input->PointerUpThisFrame();
    const bool mouse = input->LastPointerKind() == PointerKind::Mouse && input->PointerInWindow();
    // A finger is only somewhere while it touches; the mouse hovers.
    const bool tracked = mouse || input->PointerHeld();
    // An idle frame saves the raycast. With a hovered object remembered the work goes on, because
    // it must be told that the pointer left.
    if (!down && !up && !tracked && _hovered.Get() == nullptr) return;
    const Vec2 position = input->PointerScreenPosition();
    const std::vector<RaycastResult> hits = RaycastAll(position);
    GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject;
    const PointerEventData base{position, _pressPosition, _pressed.Get(), hit};
    if (down) {
        // Hover comes first, so a finger, which was nowhere before it touched, enters the object
        // before it presses it.
        ProcessHover(base, hit);
        ProcessPress(base, hit);
    }
    if (up) ProcessRelease(base, hit);
    // A lifted finger is no longer tracked, so the null hit sends the exit after up and click.
    ProcessHover(base, tracked ? hit : nullptr);
}

void EventSystem::ProcessPress(const PointerEventData& base, GameObject* hit) {
    _pressPosition = base.position;
    // A down handler anywhere up the chain is preferred to a click handler, even a nearer one.
    GameObject* target = HandlerObject<IPointerDownHandler>(hit);
    if (target == nullptr) target = HandlerObject<IPointerClickHandler>(hit);
    _pressed = target;
    // Focus follows the hit, not the press target; a press on nothing selectable clears it.
    Selectable* selectable = NearestSelectable(hit);
    SetSelectedGameObject(selectable != nullptr ? &selectable->gameObject() : nullptr);
    PointerEventData data = base;
    data.pressPosition = base.position;
    data.pressed = target;
    Execute<IPointerDownHandler>(target, [&](IPointerDownHandler& handler) { handler.OnPointerDown(data); });
}

void EventSystem::ProcessRelease(PointerEventData data, GameObject* hit) {
    GameObject* pressed = _pressed.Get();
    _pressed.Reset();
    if (pressed == nullptr) return;
    data.pressed = pressed;
    data.pressPosition = _pressPosition;
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& handler) { handler.OnPointerUp(data); });
    // Compares handler objects, not the graphics hit: a press on a button's icon and a release on
    // its label both lead to the button and click it. A release elsewhere, or a pressed object
    // without an active click handler, ends with the up event.
    if (HandlerObject<IPointerClickHandler>(hit) != pressed) return;
    Execute<IPointerClickHandler>(pressed,
                                  [&](IPointerClickHandler& handler) { handler.OnPointerClick(data); });
}

void EventSystem::ProcessHover(const PointerEventData& base, GameObject* hit) {
    GameObject* entered = HandlerObject<IPointerEnterHandler>(hit);
    GameObject* old = _hovered.Get();
    // Moving between children of one handling ancestor finds the same object and sends nothing.
    if (old == entered) return;
    // Stored before the calls, so the hover state is already current while handlers run.
    _hovered = entered;
    Execute<IPointerExitHandler>(old, [&](IPointerExitHandler& handler) { handler.OnPointerExit(base); });
    Execute<IPointerEnterHandler>(entered,
                                  [&](IPointerEnterHandler& handler) { handler.OnPointerEnter(base); });
}

void EventSystem::ProcessKeys() {
    if (input->KeyDownThisFrame(Key::Tab)) {
        // A Shift pressed in this very frame counts too, whether or not it is reported as held
        // yet.
        const bool shift = input->KeyHeld(Key::LeftShift) || input->KeyHeld(Key::RightShift) ||
                           input->KeyDownThisFrame(Key::LeftShift) ||
                           input->KeyDownThisFrame(Key::RightShift);
        MoveFocusInOrder(shift ? -1 : 1);
    }
    if (input->KeyDownThisFrame(Key::Left)) MoveFocusToward({-1.0f, 0.0f});
    if (input->KeyDownThisFrame(Key::Right)) MoveFocusToward({1.0f, 0.0f});
    if (input->KeyDownThisFrame(Key::Up)) MoveFocusToward({0.0f, 1.0f});
    if (input->KeyDownThisFrame(Key::Down)) MoveFocusToward({0.0f, -1.0f});
    if (input->KeyDownThisFrame(Key::Enter)) Submit();
    if (input->KeyDownThisFrame(Key::Escape)) Cancel();
}

bool EventSystem::IsReachable(const Selectable& selectable) const {
    const std::optional<Vec2> centre = ScreenCentre(selectable);
    if (!centre) return false;
    // Only the centre is tested: an element covered there is unreachable even if its edges show.
    const std::vector<RaycastResult> hits = RaycastAll(*centre);
    // Nothing drawn there covers it; else the topmost target must be the element or inside it.
    if (hits.empty()) return true;
    // A child on top, such as a button's label, counts as the element itself.
    return hits.front().gameObject->transform().IsChildOf(selectable.transform()) ||
           hits.front().gameObject == &selectable.gameObject();
}

std::vector<Selectable*> EventSystem::ReachableSelectables() const {
    std::vector<Selectable*> reachable;
    for (Canvas* canvas : Canvas::ActiveCanvases(scene())) {
        // Needed before IsReachable, which reads the element's corners before its own raycast lays
        // anything out.
        canvas->UpdateLayout();
        for (Selectable* selectable : canvas->gameObject().GetComponentsInChildren<Selectable>()) {
            if (!selectable->IsActiveAndEnabled() || !selectable->IsInteractable()) continue;
            if (IsReachable(*selectable)) reachable.push_back(selectable);
        }
    }
    return reachable;
}

void EventSystem::MoveFocusInOrder(int step) {
    const std::vector<Selectable*> candidates = ReachableSelectables();
    if (candidates.empty()) return;
    const GameObject* selected = _selected.Get();
    const auto at =
        std::ranges::find_if(candidates, [&](const Selectable* s) { return &s->gameObject() == selected; });
    const auto count = static_cast<std::ptrdiff_t>(candidates.size());
    // When the focus is not among the candidates, a forward step starts at the first and a
    // backward one at the last.
    std::ptrdiff_t next = step > 0 ? 0 : count - 1;
    // Adding count keeps the sum from going negative, since % keeps the sign. With 3 candidates, a
    // step of -1 from 0 gives (0 - 1 + 3) % 3 = 2, and +1 from 2 gives 6 % 3 = 0.
    if (at != candidates.end()) next = ((at - candidates.begin()) + step % count + count) % count;
    SetSelectedGameObject(&candidates[static_cast<std::size_t>(next)]->gameObject());
}

void EventSystem::MoveFocusToward(Vec2 direction) {
    const std::vector<Selectable*> candidates = ReachableSelectables();
    if (candidates.empty()) return;
    const GameObject* selected = _selected.Get();
    const auto at =
        std::ranges::find_if(candidates, [&](const Selectable* s) { return &s->gameObject() == selected; });
    std::optional<Vec2> from = at != candidates.end() ? ScreenCentre(**at) : std::nullopt;
    if (!from) {
        SetSelectedGameObject(&candidates.front()->gameObject());
        return;
    }
    // The best lies far along the direction relative to how far away it is: along / distance squared.
    Selectable* best = nullptr;
    float bestScore = 0.0f;
    for (Selectable* candidate : candidates) {
        // The iterator is valid here: a start point exists only when the focus was found among the
        // candidates.
        if (candidate == *at) continue;
        const std::optional<Vec2> centre = ScreenCentre(*candidate);
        if (!centre) continue;
        const Vec2 offset = *centre - *from;
        const float along = offset.x * direction.x + offset.y * direction.y;
        // Drops what lies behind or exactly sideways, and an element at the same point, whose
        // squared distance of 0 would be the divisor below.
        if (along <= 0.0f) continue;
        // Moving right, an offset of (100, 0) scores 100 / 10000 = 0.01, (60, 80) scores 0.006 and
        // (200, 0) scores 0.005, so near and straight ahead wins.
        const float score = along / (offset.x * offset.x + offset.y * offset.y);
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    if (best != nullptr) SetSelectedGameObject(&best->gameObject());
}

void EventSystem::Submit() {
    GameObject* selected = _selected.Get();
    // Checked again because a pointer handler in the same update may have deactivated the object.
    if (selected == nullptr || !selected->ActiveInHierarchy()) return;
    Execute<ISubmitHandler>(selected, [](ISubmitHandler& handler) { handler.OnSubmit(); });
}

void EventSystem::Cancel() {
    GameObject* selected = _selected.Get();
    // Only the selected object itself is asked, not its ancestors; without a handler there the key
    // goes to OnCancelUnhandled.
    if (selected != nullptr && selected->ActiveInHierarchy() && HasHandler<ICancelHandler>(*selected)) {
        Execute<ICancelHandler>(selected, [](ICancelHandler& handler) { handler.OnCancel(); });
        return;
    }
    OnCancelUnhandled.Raise();
}

} // namespace engine
