#include "presentation/LevelCompleteParticle.h"

#include "engine/core/Log.h"

namespace decant {

void LevelCompleteParticle::Bursts() {
    engine::ParticleSystem* system = ps.Get();
    if (!system) {
        engine::Log::Warning(this, "No particle system to burst");
        return;
    }
    system->Emit(burstParticleCount);
    onBurst.Invoke();
}

void LevelCompleteParticle::OnEnable() {
    _bursting = StartRoutine(BurstRoutine());
}

void LevelCompleteParticle::OnDisable() {
    // Deactivation stops routines by itself, but disabling only the component does not; either way
    // the next enabling starts a fresh timer, so the old one must not live on beside it.
    StopRoutine(_bursting);
    _bursting = {};
}

engine::Routine LevelCompleteParticle::BurstRoutine() {
    co_await engine::WaitSeconds{burstParticleDelay};
    while (true) {
        Bursts();
        co_await engine::WaitSeconds{burstParticleDeltaTime};
    }
}

} // namespace decant
