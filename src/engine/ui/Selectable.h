#pragma once
// An interface element the player can press and move the keyboard focus to. It shows its state by
// tinting a target Graphic (its own object's, unless set): Normal, Highlighted (the mouse is over it),
// Pressed (held down on it), Selected (it has the keyboard focus) and Disabled (not interactable).
// When several apply, the first of Disabled, Pressed, Selected, Highlighted wins.
//
// The tint moves to the state's colour over fadeDuration seconds of real time (0: at once).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    ColorBlock colors;

    bool IsInteractable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // The graphic tinted; this object's Graphic when none was set.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { _targetGraphic = graphic; }

    SelectionState CurrentSelectionState() const;
    // Whether this object holds the keyboard focus of its scene's event system.
    bool IsSelected() const { return _selected; }
    // Gives it the keyboard focus (through the scene's event system; without one, nothing happens).
    void Select();

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerEnter(const PointerEventData& eventData) override;
    void OnPointerExit(const PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class EventSystem;
    void SetSelectedByEventSystem(bool selected);

    Color TargetColor() const;
    void ApplyTint(bool instant);

    Handle<Graphic> _targetGraphic;
    bool _interactable = true;
    bool _pointerDown = false;
    bool _pointerInside = false;
    bool _selected = false;
    Color _tint = Color::White();
    Color _fadeFrom = Color::White();
    Color _fadeTo = Color::White();
    float _fadeElapsed = 0.0f;
};

} // namespace engine
