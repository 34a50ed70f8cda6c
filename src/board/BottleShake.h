#pragma once
// The short sideways shake of a bottle whose pour was refused: feedback that a missed tap does not
// get. A few tenths of a second of small x offsets that die away, laid over whatever else moves the
// bottle (its put-down runs at the same time): the offset goes on in LateUpdate, after every routine
// of the frame, and comes off again in the next Update, before them, so the motion never sees it.
// When something else places the bottle in between (an immediate put-down), the new place is kept
// and the old offset is not taken from it. The shake ends with the offset exactly 0: the bottle rests
// where its motion left it, bit for bit. Disabling the bottle takes the offset off at once.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace decant {

class BottleShake : public engine::Component {
public:
    // Seconds of game time the shake lasts.
    static constexpr float kDuration = 0.3f;
    // The largest offset, in world units along the bottle's local x.
    static constexpr float kAmplitude = 0.08f;
    // Side-to-side swings over the whole shake.
    static constexpr float kCycles = 3.0f;

    // The offset `elapsed` seconds into a shake: 0 at the start and from kDuration on.
    static float OffsetAt(float elapsed);

    // Starts the shake again from its beginning.
    void Play();
    bool IsShaking() const { return _shaking; }
    // The offset laid over the bottle now (0 when none).
    float AppliedOffset() const { return _applied ? _offset : 0.0f; }

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void TakeOffset();

    bool _shaking = false;
    float _elapsed = 0.0f;
    // What is laid over the bottle, where it was without it, and where the offset left it (to tell
    // whether anyone placed it since).
    bool _applied = false;
    float _offset = 0.0f;
    engine::Vec3 _restingAt{};
    engine::Vec3 _placedAt{};
};

} // namespace decant
