#pragma once
// The contents side of one pour from a source bottle into a target: the refusals, the start values
// fixed for the whole pour, the promise to the target, the frame-by-frame weight step and the
// removal of a used-up layer. The source's pour routine runs them in this order:
//   Start (refused: nothing changed) -> Step(p) once per frame -> Step(1) -> RemoveEmptiedLayer
// and does the rest itself: its Dropping and TargetBottleTransferring flags, marking its view
// changed after each step, and the target's TriggerOnBufferedDone at the end.
//
// Rules callers rely on:
// - Amount() = min(target FreeWeightCanBuff, the source's top layer at the start).
// - After Step(p) the source's top layer weighs round_half_even(start + (final - start) * p), with p
//   clamped to [0, 1]; what it lost went into its own blank layer and, through the target's
//   BuffColors, out of the target's blank layer, and the target's AddingWeight fell by it. So both
//   bottles keep their total weight at every step, and after Step(1) exactly Amount() has moved
//   and the promise is paid back.
// - The source must not receive or change its list while its pour runs (the board guarantees it).

#include "engine/core/Log.h"

#include <optional>

namespace decant {

class BottleContents;
class ColorObject;
class PourTarget;

class PourAccounting {
public:
    // Refusals, logged as errors with the given context, change nothing:
    //   the target IsFull():             "Target Bottle Is Full, Cannot Buff to it!"
    //   the source has no coloured layer: "Source Bottle Has No Color, Cannot Transfer!"
    // Otherwise fixes the start values and makes the promise: the target's ReceivingColorObject
    // becomes the poured colour and its AddingWeight grows by Amount().
    static std::optional<PourAccounting> Start(BottleContents& source, PourTarget& target,
                                               const engine::LogContext& context);

    // The weight step at progress p (see the rules above); returns the weight it moved (maybe 0).
    int Step(float progress);
    // End of the pour, first part: removes the poured layer from the source when it weighs 0 or less.
    void RemoveEmptiedLayer();

    const ColorObject* Color() const { return _color; }
    int StartWeight() const { return _startWeight; }
    int Amount() const { return _amount; }
    int FinalWeight() const { return _finalWeight; }
    // The source's blank layer weight once the pour is over.
    int FinalBlankWeight() const { return _finalBlankWeight; }
    // Weight handed over so far.
    int Delivered() const { return _delivered; }

private:
    PourAccounting(BottleContents& source, PourTarget& target) : _source(&source), _target(&target) {}

    BottleContents* _source;
    PourTarget* _target;
    int _lastColorIndex = -1;
    const ColorObject* _color = nullptr;
    int _startWeight = 0;
    int _amount = 0;
    int _finalWeight = 0;
    int _finalBlankWeight = 0;
    int _delivered = 0;
};

} // namespace decant
