#pragma once
// Makes a scene object (not an interface element) tappable without physics: each frame it polls the
// primary pointer against an axis-aligned rectangle on the object and reports press, release and
// click through three event lists. A press that is dragged away cancels itself.
//
// Rules callers rely on:
// - A press starts only when the pointer goes down inside the rectangle, no interface element is
//   under it and a camera that sees the object's layer shows the rectangle. A point exactly on the
//   edge is outside.
// - Release: onMouseUp, then onMouseClick if the pointer is still inside. Moving more than 0.01 of
//   the view (viewport units, straight-line) while held ends the press with onMouseUp and no click.
//   A press and its release in the same frame make a full click.
// - The camera found is kept while it renders; once it is switched off, its object made inactive
//   or destroyed, the next query searches again. A camera added later does not displace it.
// - Disabling the component forgets a press silently (no onMouseUp); enabling it searches the
//   camera again.
// - A mirrored object (negative scale) is hit like its unmirrored twin: sizes compare as absolute.
// - Without `input` nothing is polled; the Trigger* entry points still run the lists.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <functional>

namespace engine {
class Camera;
class Input;
} // namespace engine

namespace decant {

class RectTouchHelper : public engine::Component {
public:
    // The interface layer's raycast: true when an interface element lies under the screen position.
    using InterfaceRaycast = std::function<bool(engine::Vec2 screenPosition)>;

    // Width and height in the object's local units before scaling.
    engine::Vec2 size;
    // Centre relative to the object's origin, before scaling.
    engine::Vec2 offset;
    engine::EventList<> onMouseDown;  // a press started inside
    engine::EventList<> onMouseUp;    // the press ended: released or dragged away
    engine::EventList<> onMouseClick; // released inside the rectangle

    // The host's pointer, observed; it outlives every scene object.
    engine::Input* input = nullptr;
    // Set by the interface layer once it has an event system; unset, nothing counts as interface.
    InterfaceRaycast interfaceRaycast;

    // `offset` and `size` times the object's own local scale (not its parents'); x and y apart.
    engine::Vec2 Offset() const;
    engine::Vec2 Size() const;
    // The object's world position (x, y) plus Offset().
    engine::Vec2 Center() const;
    // The rectangle's corners in world units, by the absolute half size.
    engine::Vec2 Min() const;
    engine::Vec2 Max() const;

    // In the object's local coordinates: |p - Offset| < |Size| / 2 on both axes, strictly. False
    // without a camera showing the rectangle.
    bool IsMouseInRect() const;
    bool IsMouseOverUi() const;
    // The cached camera while it renders (enabled, its object active with its parents, not
    // destroyed); else the first enabled camera (in drawing order) that sees the object's layer and
    // shows part of the rectangle, which is cached. nullptr when none does, and the search runs again
    // next time.
    engine::Camera* CurrentCamera() const;
    // A rendering camera shows the rectangle: CurrentCamera() is not nullptr.
    bool IsCameraRendering() const;
    // False when the viewport rectangle lies wholly outside 0..1 on either axis.
    static bool IsVisibleRect(engine::Vec2 viewportMin, engine::Vec2 viewportMax);

    // The pointer through CurrentCamera(); (0, 0) without a camera or input.
    engine::Vec2 MouseWorldPosition() const;
    // MouseWorldPosition() (z = 0) in the object's local coordinates.
    engine::Vec2 MouseLocalPosition() const;
    // The pointer in viewport coordinates; the whole design screen without a camera.
    engine::Vec2 MouseViewPort() const;

    // Starts a press at the pointer's viewport position and runs onMouseDown.
    void TriggerMouseDown();
    // Run their lists only; they leave the press as it is.
    void TriggerMouseUp();
    void TriggerMouseClick();

    bool IsPressing() const { return _pressing; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    // The scene search behind CurrentCamera(); caches what it finds.
    engine::Camera* FindCamera() const;

    mutable engine::Handle<engine::Camera> _currentCamera;
    engine::Vec2 _pressingViewport;
    bool _pressing = false;
};

} // namespace decant
