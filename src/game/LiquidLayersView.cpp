/*
 * Shows a bottle's contents by stretching and tinting a pool of square sprites. LateUpdate
 * compares the bottle's colours with a copy of those last drawn, calls Redraw when they differ,
 * then passes on a changed sorting order. Redraw gets its sprites from Quad, which makes them on
 * demand; spare ones are hidden and used again later.
 */
#include "game/LiquidLayersView.h"

#include "core/BottleView.h"
#include "core/ColorObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"

namespace decant {

void LiquidLayersView::LateUpdate() {
    if (bottle == nullptr)
        return;
    // Only the colours are compared, so inner sizes set after the first draw show at the next
    // change of contents.
    if (!_drawnOnce || bottle->CurrentColorsData() != _drawn) {
        Redraw();
        _drawn = bottle->CurrentColorsData();
        _drawnOnce = true;
    }
    const int order = bottle->SortingOrder() - 1;
    if (order == _sortingOrder)
        return;
    _sortingOrder = order;
    for (engine::SpriteRenderer* quad : _quads)
        quad->SetSortingOrder(order);
}

void LiquidLayersView::Redraw() {
    const float total = static_cast<float>(bottle->TotalWeight());
    float y = innerBottom;
    std::size_t shown = 0;
    for (const ColorData& layer : bottle->CurrentColorsData()) {
        if (layer.IsBlank() || layer.weight <= 0 || total <= 0.0f)
            continue;
        // With innerHeight 1 and a total of 4, weights 1 and 2 give heights 0.25 and 0.5, centred
        // 0.125 and 0.5 above innerBottom.
        const float height = innerHeight * static_cast<float>(layer.weight) / total;
        engine::SpriteRenderer& quad = Quad(shown++);
        quad.transform().SetLocalPosition({0.0f, y + height * 0.5f, 0.0f});
        quad.transform().SetLocalScale({innerWidth, height, 1.0f});
        quad.SetColor(layer.colorObject->Color());
        quad.gameObject().SetActive(true);
        y += height;
    }
    for (std::size_t i = shown; i < _quads.size(); ++i)
        _quads[i]->gameObject().SetActive(false);
    _shown = static_cast<int>(shown);
}

engine::SpriteRenderer& LiquidLayersView::Quad(std::size_t index) {
    while (_quads.size() <= index) {
        engine::GameObject& object = scene().CreateGameObject("Layer", &transform());
        auto& quad = object.AddComponent<engine::SpriteRenderer>();
        quad.SetSprite(square);
        // Before the first order is stored, -1 stands in until LateUpdate sets the real one after
        // Redraw.
        quad.SetSortingOrder(_sortingOrder == INT_MIN ? -1 : _sortingOrder);
        _quads.push_back(&quad);
    }
    return *_quads[index];
}

} // namespace decant
