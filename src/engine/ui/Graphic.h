#pragma once
// Base of every interface element that draws: a colour, whether the pointer can hit it, and the
// triangles it adds to its canvas's mesh. Needs a RectTransform on the same object (without one it
// neither draws nor is hit).
//
// Rules callers (and subclasses) rely on:
// - PopulateMesh adds triangles in the element's rectangle space (see UiMeshBuilder); it runs only
//   when its canvas rebuilds, which happens when something under the canvas changed: a graphic marked
//   dirty (SetVerticesDirty), a colour, texture or material that differs from the last build, an
//   element moved, resized, turned or scaled, or a graphic shown, hidden, added or removed.
// - A subclass whose look changes in a way those checks cannot see (an atlas whose texels moved under
//   the same texture) calls SetVerticesDirty. A texture that is replaced or re-uploaded needs nothing.
// - raycastTarget graphics on active objects, with the component enabled, are what the event system
//   hits, whatever their colour: a transparent full-screen image still blocks.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>

namespace engine {

class Canvas;
class Material;
class RectTransform;
class Texture2D;
class UiMeshBuilder;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // nullptr: the backend's default for textured or untextured meshes.
    std::shared_ptr<Material> material;

    virtual void PopulateMesh(UiMeshBuilder& builder) const;
    virtual const Texture2D* MainTexture() const { return nullptr; }

    void SetVerticesDirty() { _verticesDirty = true; }
    bool VerticesDirty() const { return _verticesDirty; }
    // Multiplies color; set by a Selectable's colour transition.
    Color StateTint() const { return _stateTint; }
    void SetStateTint(Color tint);
    // color times the state tint: what the vertices are tinted by.
    Color EffectiveColor() const;

    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;

private:
    friend class CanvasOverlay;
    void ClearVerticesDirty() { _verticesDirty = false; }

    Color _stateTint = Color::White();
    bool _verticesDirty = true;
};

} // namespace engine
