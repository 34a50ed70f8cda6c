#pragma once
// Fires bursts of particles from its effect on a timer for as long as it is enabled: the first
// burstParticleDelay seconds after enabling, then one every burstParticleDeltaTime seconds. Each
// enabling starts afresh with the delay; disabling the component, deactivating its object or
// destroying it stops the bursts. Needs no caller: placing it on an object and enabling it is enough.
// Set the fields before it is enabled (in a prefab builder or a construction batch): the delay is read
// when the timer starts, the interval before each wait.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"

namespace decant {

class LevelCompleteParticle : public engine::Component {
public:
    engine::Handle<engine::ParticleSystem> ps; // the authored effect to burst
    engine::EventList<> onBurst;               // raised after each burst
    int burstParticleCount = 0;                // particles emitted per burst
    float burstParticleDelay = 0.0f;           // seconds from enabling to the first burst
    float burstParticleDeltaTime = 0.0f;       // seconds between bursts

    // Emits burstParticleCount particles from ps, then raises onBurst. Without an effect it logs and
    // does nothing.
    void Bursts();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine BurstRoutine();

    engine::RoutineId _bursting;
};

} // namespace decant
