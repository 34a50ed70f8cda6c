/*
 * Splits a pour into whole units of weight. Start fixes the end points once and books the amount
 * on the target; each Step works out the weight due at that progress and hands over only the
 * difference from what the layer still holds; RemoveEmptiedLayer then drops a layer drained to
 * nothing.
 */
#include "core/PourAccounting.h"

#include "core/BottleContents.h"
#include "core/PourTarget.h"
#include "engine/core/Math.h"

#include <algorithm>

namespace decant {

std::optional<PourAccounting> PourAccounting::Start(BottleContents& source, PourTarget& target,
                                                    const engine::LogContext& context) {
    if (target.IsFull()) {
        engine::Log::Error(context, "Target Bottle Is Full, Cannot Buff to it!");
        return std::nullopt;
    }
    // An undo while the bottle was lifted can leave it without liquid; there is nothing to pour.
    const ColorData* lastColor = source.LastColor();
    if (!lastColor) {
        engine::Log::Error(context, "Source Bottle Has No Color, Cannot Transfer!");
        return std::nullopt;
    }
    PourAccounting pour(source, target);
    pour._lastColorIndex = source.LastColorIndex();
    pour._color = lastColor->colorObject;
    pour._startWeight = lastColor->weight;
    // With a top layer of 25 and room for 10, 10 units move and 15 stay behind.
    pour._amount = std::min(target.FreeWeightCanBuff(), pour._startWeight);
    pour._finalWeight = pour._startWeight - pour._amount;
    pour._finalBlankWeight = source.BlankWeight() + pour._amount;

    target.SetReceivingColorObject(pour._color);
    // Added to the existing sum, because other pours into this bottle may still owe weight.
    target.SetAddingWeight(target.AddingWeight() + pour._amount);
    return pour;
}

int PourAccounting::Step(float progress) {
    ColorData* lastColor = _source->ColorAt(_lastColorIndex);
    ColorData* blank = _source->LastTransparentColor();
    // Only a list replaced under a running pour gets here; moving nothing keeps both bottles whole.
    if (!lastColor || !blank || lastColor->colorObject != _color) return 0;

    const float p = std::clamp(progress, 0.0f, 1.0f);
    // Interpolated from the fixed start, not the current weight, so rounding errors cannot build
    // up. From 25 to 15 at p = 0.25 this gives 22.5, which rounds to 22: the first step moves 3.
    const float exact =
        static_cast<float>(_startWeight) + static_cast<float>(_finalWeight - _startWeight) * p;
    const int w = static_cast<int>(engine::RoundHalfEven(exact));
    const int moved = lastColor->weight - w;
    lastColor->weight = w;
    blank->weight += moved;
    _target->BuffColors(ColorData(_color, moved));
    _target->SetAddingWeight(_target->AddingWeight() - moved);
    _delivered += moved;
    return moved;
}

void PourAccounting::RemoveEmptiedLayer() {
    const ColorData* lastColor = _source->ColorAt(_lastColorIndex);
    if (!lastColor || lastColor->colorObject != _color) return;
    if (lastColor->weight <= 0) _source->RemoveColorAt(_lastColorIndex);
}

} // namespace decant
