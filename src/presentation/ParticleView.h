#pragma once
// Plays or emits one authored particle effect at a world position on request: the board keeps one for
// a completed bottle, one for the bottles a shuffle changed and one for a won level. Holds no state of
// its own. The effect should live on this object (or below it) and simulate in world space, so that
// particles emitted at one place stay there while the view moves on to the next; Emit() warns once if
// it does not.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"

#include <string_view>

namespace decant {

class ParticleView : public engine::Component {
public:
    engine::Handle<engine::ParticleSystem> ps; // the authored effect it drives
    engine::EventList<> onPlay;                // raised after each Play

    // Starts the effect from the beginning of its cycle, even while it still plays (a second bottle
    // completed soon after the first gets its own burst; particles already out go on), then raises
    // onPlay. Without an effect it logs and does nothing.
    void Play();
    // Moves this object to the position, then Play().
    void Play(engine::Vec3 worldPosition);
    // Moves this object to the position and emits `count` particles there at once; onPlay is not raised.
    void Emit(int count, engine::Vec3 worldPosition);

private:
    engine::ParticleSystem* System(std::string_view operation) const;

    bool _warnedLocalSpace = false; // diagnostics only
};

} // namespace decant
