#pragma once
// Draws a bottle's coloured layers as one tinted quad each, stacked from the bottom of the glass's
// inside, each as tall as its share of the bottle's whole capacity, so the fill line sits at
// fullPercent of the inside. A plain stand-in until the liquid has its own drawing: no tilt and no
// waves. Redraws when the bottle's contents differ from what it last drew (the bottle's own redraw
// consumes its change mark), and keeps the quads just below the glass in drawing order, also while
// the bottle is lifted.

#include "core/ColorData.h"
#include "engine/core/Component.h"

#include <climits>
#include <memory>
#include <vector>

namespace engine {
class Sprite;
class SpriteRenderer;
} // namespace engine

namespace decant {

class BottleView;

class LiquidLayersView : public engine::Component {
public:
    // Quads now shown, one per coloured layer of some weight.
    int ShownLayers() const { return _shown; }
    const std::vector<engine::SpriteRenderer*>& Quads() const { return _quads; }

    // The bottle on the same object; set by the bottle template.
    BottleView* bottle = nullptr;
    // A white sprite one unit square, stretched for each layer.
    std::shared_ptr<engine::Sprite> square;
    // The glass's inside in the bottle's local units: its bottom, full height and width.
    float innerBottom = 0.0f;
    float innerHeight = 1.0f;
    float innerWidth = 1.0f;

protected:
    void LateUpdate() override;

private:
    void Redraw();
    engine::SpriteRenderer& Quad(std::size_t index);

    std::vector<engine::SpriteRenderer*> _quads; // children of this object
    std::vector<ColorData> _drawn;
    bool _drawnOnce = false;
    int _shown = 0;
    int _sortingOrder = INT_MIN;
};

} // namespace decant
